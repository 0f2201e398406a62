#pragma once
namespace game {
class UIMapController;
class DeviceLocationSource;
// The map screen's display: the UI root tagged "MapUIRoot" with its UIMapController, counters at
// the top, the menu at the bottom, the panels, pop-ups and fading notices, the plain catch
// screen and the catch scene root. The no-positioning panel is the location source's own
// (`location`, or the scene's DeviceLocationSource when null).
UIMapController* BuildMapHud(DeviceLocationSource* location = nullptr);
}  // namespace game
