#pragma once
#include <string>

namespace engine {
class GameObject;
// The object a script names: a path, `name:NAME`, `tag:TAG` (nearest the anchor, else the main
// camera) or `component:TYPE` (the first active object with a component of that class name).
GameObject* FindObjectForScript(const std::string& what);
// The tag of the object `tag:` measures from: the game hands down its avatar's. Empty: none.
void SetScriptAnchorTag(std::string tag);
// Registers `tap-object` and `swipe-from`.
void RegisterObjectCommands();
}  // namespace engine
