/*
 * Feeders queue events and typed text here, and nothing they send is visible until BeginFrame
 * replays it into one shared State, which the getters then read for the rest of the frame. The
 * replay also turns left-button mouse events into a touch with finger id 0, so touch code works
 * with a mouse. Held keys, buttons and the pointer position carry over between frames, while the
 * down and up flags and the deltas last one frame. BeginFrame therefore has to run once per frame,
 * before the readers: a second call would wipe the flags and advance the smoothed axes again.
 */
#include "engine/input/input.h"

#include "engine/core/services.h"
#include "engine/math/mathf.h"
#include "engine/text/enum_name.h"
#include "engine/time/time.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace engine {

// Steps each touch back by its own delta to find where it was. With a at x 100 after moving +10
// and b at x 300 after moving -10, the earlier points are 90 and 310, so previous is 220 and
// current is 200.
PinchSpan MeasurePinch(const Touch& a, const Touch& b) {
    PinchSpan s;
    s.previousA = a.position - a.deltaPosition;
    s.previousB = b.position - b.deltaPosition;
    s.previous = glm::length(s.previousA - s.previousB);
    s.current = glm::length(a.position - b.position);
    return s;
}
namespace {
constexpr int kButtons = 3;
// Reset replaces this whole struct, so a new field is cleared with the rest unless Reset carries
// it over. The key arrays are indexed by KeyCode, which needs Count to stay the last enumerator.
struct State {
    std::vector<InputEvent> queue;
    std::vector<Touch> touches;
    std::array<bool, kButtons> button{}, buttonDown{}, buttonUp{};
    Vector2 mouse{0, 0};
    Vector2 mouseDelta{0, 0};
    Vector2 wheel{0, 0};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> key{}, keyDown{}, keyUp{};
    bool mousePresent = true;
    float horizontal = 0, vertical = 0;  // smoothed
    std::map<std::string, float, std::less<>> axisSources;
    std::string pendingText, frameText;
};
State& st() { return Services::Get<State>(); }
// Survives Reset: the UI answers it for the whole run.
std::function<bool()> textWantedQuery;

// The position of a name is its KeyCode value, so this order must match the enum exactly. Too many
// names fail to compile, but a missing one compiles, shifts the names after it and leaves an empty
// one at the end.
constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kKeyNames = {
    "none", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
    "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "space", "return",
    "escape", "backspace", "tab", "left shift", "right shift", "left ctrl", "right ctrl", "left alt",
    "right alt", "up", "down", "left", "right", "page up", "page down", "home", "end", "f1", "f2", "f3",
    "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "+", "-"};

// Ended and cancelled touches stay listed until the next BeginFrame but are skipped here, so a
// finger that lifts and lands again within one frame gets a new entry.
Touch* findTouch(int id) {
    for (auto& t : st().touches)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

void touchDown(int id, Vector2 p) {
    // A repeated down for a finger that is still down is ignored, which keeps at most one live
    // entry per id.
    if (findTouch(id)) return;
    st().touches.push_back({id, p, {0, 0}, TouchPhase::Began, 1});
}
void touchMove(int id, Vector2 p) {
    if (Touch* t = findTouch(id)) {
        // Adds up, because several moves can arrive in one frame: x going 10, 13, 18 gives a delta
        // of 8.
        t->deltaPosition += p - t->position;
        t->position = p;
        // A touch that landed this frame keeps Began even if it also moved, so readers do not miss
        // its start.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    }
}
// The entry is kept with its final phase so that readers can see the end during this frame;
// BeginFrame removes it at the start of the next one.
void touchEnd(int id, Vector2 p, TouchPhase phase) {
    if (Touch* t = findTouch(id)) {
        t->deltaPosition += p - t->position;
        t->position = p;
        t->phase = phase;
    }
}

// Opposite directions held together cancel to 0, and two keys for the same direction still count
// as 1.
float keyAxis(KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    auto down = [](KeyCode k) { return st().key[static_cast<size_t>(k)]; };
    float v = 0;
    if (down(neg1) || down(neg2)) v -= 1;
    if (down(pos1) || down(pos2)) v += 1;
    return v;
}

float rawAxis(std::string_view name) {
    float v = 0;
    if (name == "Horizontal") v = keyAxis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    else if (name == "Vertical") v = keyAxis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    else if (name == "Mouse X") return st().mouseDelta.x * Input::kMouseAxisSensitivity;
    else if (name == "Mouse Y") return st().mouseDelta.y * Input::kMouseAxisSensitivity;
    else if (name == "Mouse ScrollWheel") return st().wheel.y * Input::kMouseAxisSensitivity;
    if (auto it = st().axisSources.find(name); it != st().axisSources.end()) v += it->second;
    return Mathf::Clamp(v, -1.0f, 1.0f);
}

// Keys move a smoothed axis at 3 units per second towards the raw value, snapping through zero.
void smooth(float& axis, float target) {
    constexpr float speed = 3.0f;
    // On a reversal the axis drops to 0 first: at 0.8 with target -1, a 0.1 second frame ends at
    // -0.3 instead of 0.5. A target of 0 does not snap, so a released key lets the axis glide
    // back.
    if (target != 0 && Mathf::Sign(target) != Mathf::Sign(axis) && axis != 0) axis = 0;
    axis = Mathf::MoveTowards(axis, target, speed * Time::unscaledDeltaTime());
}
}  // namespace

KeyCode KeyFromName(std::string_view name) {
    std::string lower(name);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    static const std::map<std::string, KeyCode, std::less<>> aliases = {
        {"enter", KeyCode::Return}, {"esc", KeyCode::Escape}, {"uparrow", KeyCode::UpArrow},
        {"downarrow", KeyCode::DownArrow}, {"leftarrow", KeyCode::LeftArrow}, {"rightarrow", KeyCode::RightArrow},
        {"shift", KeyCode::LeftShift}, {"ctrl", KeyCode::LeftControl}, {"alt", KeyCode::LeftAlt}};
    if (auto it = aliases.find(lower); it != aliases.end()) return it->second;
    // Starts after "none", since that name and an unknown one both end in KeyCode::None.
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == lower) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view KeyName(KeyCode key) { return EnumName(key, kKeyNames); }

void Input::Enqueue(const InputEvent& e) { st().queue.push_back(e); }
void Input::EnqueueText(std::string_view utf8) { st().pendingText += utf8; }
const std::string& Input::inputString() { return st().frameText; }
void Input::SetTextWantedQuery(std::function<bool()> query) { textWantedQuery = std::move(query); }
// Answers false while no query is set; calling an empty std::function would throw.
bool Input::textWanted() { return textWantedQuery && textWantedQuery(); }

// The order matters: last frame's flags and finished touches go first, then the queued events set
// new ones, and the axes are smoothed last so that a key pressed this frame already counts.
void Input::BeginFrame() {
    // Last frame's ends are gone; the rest are stationary until they move.
    std::erase_if(st().touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : st().touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    st().buttonDown.fill(false);
    st().buttonUp.fill(false);
    st().keyDown.fill(false);
    st().keyUp.fill(false);
    st().mouseDelta = {0, 0};
    st().wheel = {0, 0};
    st().frameText = std::move(st().pendingText);
    st().pendingText.clear();

    auto events = std::move(st().queue);
    st().queue.clear();
    for (const auto& e : events) {
        using T = InputEvent::Type;
        switch (e.type) {
            case T::TouchDown: touchDown(e.id, e.position); break;
            case T::TouchMove: touchMove(e.id, e.position); break;
            case T::TouchUp: touchEnd(e.id, e.position, TouchPhase::Ended); break;
            case T::TouchCancel: touchEnd(e.id, e.position, TouchPhase::Canceled); break;
            case T::MouseMove:
                // The delta has to be taken before the stored position is overwritten. Presses and
                // releases do the same, as they carry a position too.
                st().mouseDelta += e.position - st().mouse;
                st().mouse = e.position;
                // The pointer acts as a finger only while the left button is held; hovering
                // creates no touch.
                if (st().button[0]) touchMove(0, e.position);
                break;
            case T::MouseDown:
                st().mouseDelta += e.position - st().mouse;
                st().mouse = e.position;
                // Other button ids still move the pointer but have no slot in the arrays.
                if (e.id >= 0 && e.id < kButtons) {
                    st().button[static_cast<size_t>(e.id)] = true;
                    st().buttonDown[static_cast<size_t>(e.id)] = true;
                }
                if (e.id == 0) touchDown(0, e.position);
                break;
            case T::MouseUp:
                st().mouseDelta += e.position - st().mouse;
                st().mouse = e.position;
                if (e.id >= 0 && e.id < kButtons) {
                    // A press and release within one frame leave the button up but both flags set,
                    // so a quick click is still seen.
                    st().button[static_cast<size_t>(e.id)] = false;
                    st().buttonUp[static_cast<size_t>(e.id)] = true;
                }
                if (e.id == 0) touchEnd(0, e.position, TouchPhase::Ended);
                break;
            case T::Wheel: st().wheel += e.wheel; break;
            case T::KeyDown:
                // Key repeat sends further KeyDown events while the key is held; the check keeps
                // those from counting as new presses.
                if (!st().key[static_cast<size_t>(e.key)]) st().keyDown[static_cast<size_t>(e.key)] = true;
                st().key[static_cast<size_t>(e.key)] = true;
                break;
            case T::KeyUp:
                st().key[static_cast<size_t>(e.key)] = false;
                st().keyUp[static_cast<size_t>(e.key)] = true;
                break;
        }
    }
    smooth(st().horizontal, rawAxis("Horizontal"));
    smooth(st().vertical, rawAxis("Vertical"));
}

// Besides the held input this drops queued events, pending text and axis sources. Whether a mouse
// is present is carried over.
void Input::Reset() {
    auto present = st().mousePresent;
    st() = State{};
    st().mousePresent = present;
}

int Input::touchCount() { return static_cast<int>(st().touches.size()); }
Touch Input::GetTouch(int index) {
    // A bad index yields a default Touch, whose phase is Began and finger id 0, so callers should
    // check touchCount rather than the result.
    if (index < 0 || index >= touchCount()) return {};
    return st().touches[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return st().touches; }
bool Input::mousePresent() { return st().mousePresent; }
void Input::setMousePresent(bool present) { st().mousePresent = present; }

namespace {
bool buttonIn(const std::array<bool, kButtons>& a, int b) { return b >= 0 && b < kButtons && a[static_cast<size_t>(b)]; }
}  // namespace
bool Input::GetMouseButton(int b) { return buttonIn(st().button, b); }
bool Input::GetMouseButtonDown(int b) { return buttonIn(st().buttonDown, b); }
bool Input::GetMouseButtonUp(int b) { return buttonIn(st().buttonUp, b); }
Vector2 Input::mousePosition() { return st().mouse; }
Vector2 Input::mouseScrollDelta() { return st().wheel; }

// Unlike the button getters, the key getters do not check the range: the key must be below
// KeyCode::Count.
bool Input::GetKey(KeyCode k) { return st().key[static_cast<size_t>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return st().keyDown[static_cast<size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return st().keyUp[static_cast<size_t>(k)]; }
bool Input::anyKey() { return std::any_of(st().key.begin(), st().key.end(), [](bool b) { return b; }) || st().button[0]; }
bool Input::anyKeyDown() {
    return std::any_of(st().keyDown.begin(), st().keyDown.end(), [](bool b) { return b; }) || st().buttonDown[0];
}

float Input::GetAxisRaw(std::string_view name) { return rawAxis(name); }
// The two smoothed axes were computed in BeginFrame, so a source set later in the frame shows in
// GetAxisRaw at once but here only from the next frame.
float Input::GetAxis(std::string_view name) {
    if (name == "Horizontal") return st().horizontal;
    if (name == "Vertical") return st().vertical;
    return rawAxis(name);
}
// The value stays until it is replaced or Reset runs, so a released stick has to send 0.
void Input::SetAxisSource(std::string_view name, float value) { st().axisSources[std::string(name)] = value; }

}  // namespace engine
