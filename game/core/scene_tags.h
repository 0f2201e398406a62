#pragma once
// The tag the game's avatar carries; the engine and the map kit are handed it.
namespace game {
inline constexpr const char* kPlayerTag = "Player";
}  // namespace game
