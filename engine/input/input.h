#pragma once
// Platform-neutral input state, fed by a queue of events (the script driver, SDL). Positions are
// pixels with the origin at the bottom left, y up. The left mouse button is also finger 0.
#include "engine/math/types.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Gyroscope;
class Compass;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// Two touches of one frame as a pinch: where each was a frame ago, and the distance between
// them then and now in pixels. previous − current is positive when the fingers close in.
struct PinchSpan {
    Vector2 previousA{0, 0}, previousB{0, 0};
    float previous = 0, current = 0;
};
PinchSpan MeasurePinch(const Touch& a, const Touch& b);

enum class KeyCode {
    None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    LeftAlt, RightAlt, UpArrow, DownArrow, LeftArrow, RightArrow, PageUp, PageDown, Home, End,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Plus, Minus,
    Count
};
// "a", "space", "escape", "left", "up", "f11", "1" …; KeyCode::None when unknown.
KeyCode KeyFromName(std::string_view name);
std::string_view KeyName(KeyCode key);

struct InputEvent {
    enum class Type { TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseUp, MouseMove, Wheel, KeyDown, KeyUp };
    Type type;
    int id = 0;            // finger id, mouse button
    Vector2 position{0, 0};
    KeyCode key = KeyCode::None;
    Vector2 wheel{0, 0};
};

class Input {
public:
    // Queue side (any feeder; main thread).
    static void Enqueue(const InputEvent& e);
    // Text as the keyboard layout and input method compose it (UTF-8); it reaches
    // inputString() at the next BeginFrame, in the order typed.
    static void EnqueueText(std::string_view utf8);
    // Frame side: applies the queued events; called once at the start of every frame.
    static void BeginFrame();
    static void Reset();

    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported() { return true; }
    static bool mousePresent();
    static void setMousePresent(bool present);

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    // The text typed since the last frame (what the UI types into the focused field).
    static const std::string& inputString();
    // Whether anything wants typed text now; the window turns the platform's text input (and
    // an input method's window) on and off by it. The UI answers it (a text field has the focus).
    static void SetTextWantedQuery(std::function<bool()> query);
    static bool textWanted();

    // "Horizontal", "Vertical" (arrows / WASD, smoothed), "Mouse X", "Mouse Y" (pointer movement
    // of this frame × 0.1 per pixel), "Mouse ScrollWheel".
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    // Extra sources for the named axes (gamepads, on-screen sticks); added to the keys, clamped.
    static void SetAxisSource(std::string_view name, float value);

    static constexpr float kMouseAxisSensitivity = 0.1f;

    // The motion sensors (engine/input/sensors.h).
    static Gyroscope& gyro();
    static Compass& compass();
};

}  // namespace engine
