#pragma once
#include <string>

namespace engine {
class GameObject;
// The object a script names: a path, `name:NAME`, `tag:TAG` (nearest the avatar or camera) or
// `component:TYPE` (the first active object with a component of that class name).
GameObject* FindObjectForScript(const std::string& what);
// Registers `tap-object` and `swipe-from`.
void RegisterObjectCommands();
}  // namespace engine
