#pragma once
// The touch-input package: which device the player steers with (none yet, keyboard, gamepad or
// the on-screen stick), that device's direction control (x right, y forward, each -1..1) and
// the switch for the on-screen touch controls. The device last used is the active one.
// Main thread only.
#include "engine/math/types.h"

namespace kits::touch {

enum class DeviceKind { Placeholder, Keyboard, Gamepad, TouchStick };
const char* DeviceName(DeviceKind kind);

class OnScreenStick;

class TouchInput {
public:
    // Installs the per-frame device check (after input). Idempotent.
    static void Install();

    static DeviceKind activeDevice();
    static bool IsPlaceholderDevice() { return activeDevice() == DeviceKind::Placeholder; }
    static bool IsTouchDevice() { return activeDevice() == DeviceKind::TouchStick; }
    // The active device's direction control.
    static engine::Vector2 direction();

    // Shows or hides every on-screen stick; a hidden stick reads as released.
    static void SetTouchControlsEnabled(bool on);
    static bool touchControlsEnabled();

    // Looks at the devices once (the frame stage calls it).
    static void Poll();
    static void Reset();

private:
    friend class OnScreenStick;
    static void Register(OnScreenStick* stick);
    static void Unregister(OnScreenStick* stick);
};

}  // namespace kits::touch
