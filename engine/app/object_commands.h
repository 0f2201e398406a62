#pragma once
#include <string>

namespace engine {
class GameObject;
// The object a script names: a path, `name:NAME` or `tag:TAG` (nearest the avatar or camera).
GameObject* FindObjectForScript(const std::string& what);
// Registers `tap-object`.
void RegisterObjectCommands();
}  // namespace engine
