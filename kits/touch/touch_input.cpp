/*
 * Decides which device steers and reads its direction, from one State shared by all the static
 * methods. Install adds a stage that calls Poll, which picks the active device; direction() then
 * reads that device at the moment of the call. Sticks join the list through Register and leave it
 * through Unregister.
 */
#include "kits/touch/touch_input.h"

#include "engine/core/services.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/text/enum_name.h"
#include "kits/touch/on_screen_stick.h"

#include <algorithm>
#include <vector>

namespace kits::touch {
using engine::Input;
using engine::KeyCode;

namespace {
struct State {
    DeviceKind active = DeviceKind::Placeholder;
    bool controlsEnabled = false;
    // Not owned: each stick removes itself when destroyed. Hidden sticks stay listed, so they can
    // be shown again.
    std::vector<OnScreenStick*> sticks;
};
State& st() { return engine::Services::Get<State>(); }

bool anySteeringKey() {
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::W,
                      KeyCode::A, KeyCode::S, KeyCode::D})
        if (Input::GetKey(k)) return true;
    return false;
}

OnScreenStick* heldStick() {
    // With two sticks held, the one registered first wins.
    for (auto* s : st().sticks)
        if (s->held() && s->isActiveAndEnabled()) return s;
    return nullptr;
}
}  // namespace

const char* DeviceName(DeviceKind kind) {
    static constexpr std::array kNames{"none", "keyboard", "gamepad", "touch stick"};
    return engine::EnumName(kind, kNames, "none");
}

void TouchInput::Install() {
    engine::Services::Add({"touch input", [] {
        Reset();
        engine::Engine::Get().AddStage(engine::Stage::Input, [] { Poll(); });
    }});
}

void TouchInput::Poll() {
    // The order sets the priority: a held stick beats the keys, and the keys beat the axes. With
    // nothing in use no branch runs, so the last device stays active.
    if (heldStick()) st().active = DeviceKind::TouchStick;
    else if (anySteeringKey()) st().active = DeviceKind::Keyboard;
    // With no steering key down, what the axes still read comes from a gamepad.
    else if (Input::GetAxisRaw("Horizontal") != 0 || Input::GetAxisRaw("Vertical") != 0) st().active = DeviceKind::Gamepad;
}

DeviceKind TouchInput::activeDevice() { return st().active; }

engine::Vector2 TouchInput::direction() {
    switch (st().active) {
        case DeviceKind::Placeholder: return {0, 0};
        case DeviceKind::TouchStick: {
            auto* s = heldStick();
            // The stick may have been let go since the last Poll while TouchStick is still active;
            // that reads as zero.
            return s ? s->value() : engine::Vector2{0, 0};
        }
        case DeviceKind::Keyboard:
        case DeviceKind::Gamepad:
            return {Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")};
    }
    return {0, 0};
}

void TouchInput::SetTouchControlsEnabled(bool on) {
    if (st().controlsEnabled != on) engine::Log::Infof("Touch controls {}", on ? "on" : "off");
    // Stored as well as applied below, because a stick that wakes later takes its visibility from
    // this flag.
    st().controlsEnabled = on;
    for (auto* s : st().sticks) s->gameObject()->SetActive(on);
}

bool TouchInput::touchControlsEnabled() { return st().controlsEnabled; }

// Empties the stick list too, so a stick must register after this to be seen by Poll.
void TouchInput::Reset() { st() = {}; }

void TouchInput::Register(OnScreenStick* stick) {
    if (std::find(st().sticks.begin(), st().sticks.end(), stick) == st().sticks.end()) st().sticks.push_back(stick);
}
void TouchInput::Unregister(OnScreenStick* stick) { std::erase(st().sticks, stick); }

}  // namespace kits::touch
