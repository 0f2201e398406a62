#pragma once
// Which thrower the catch encounter hands the player, kept in the stored preferences: the ball
// unless the player chose the bone.
namespace game {

enum class Thrower { Ball = 0, Bone = 1 };

// The stored choice; a stored value other than 0 or 1 is refused with a warning, and the ball is used.
Thrower StoredThrower();
void StoreThrower(Thrower thrower);
const char* ThrowerName(Thrower thrower);

}  // namespace game
