#pragma once
// The order in which the map's modals come when several want the screen at once (the first
// start asks for all of them): the permission questions, the safety note, the notice that no
// position could be had, the guide, then anything the player opens.
namespace game::modal_order {

inline constexpr int kPermission = 0;
inline constexpr int kSafetyNote = 10;
inline constexpr int kNoPosition = 20;
inline constexpr int kGuide = 30;
inline constexpr int kPanel = 40;

}  // namespace game::modal_order
