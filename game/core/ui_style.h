#pragma once
// The look every screen of the game shares: cream cards with brown text, round buttons in the
// palette below, dark pills for bars and notices, veils for modals and the two-state switch.
// It sits in core so the start-up screens, the permission question and the save notice wear
// it as well as the scenes; a screen names a colour from here rather than writing its own.
#include "engine/ui/ui.h"
#include "game/core/toggle_scripte.h"

#include <string>

namespace game::ui_style {

inline const engine::Color kCream{0.99f, 0.93f, 0.82f, 1};   // cards and the start-up screens
inline const engine::Color kBrown{0.35f, 0.22f, 0.14f, 1};   // text on cream
inline const engine::Color kOrange{0.95f, 0.55f, 0.25f, 1};  // the button that goes on
inline const engine::Color kGold{0.98f, 0.78f, 0.22f, 1};    // coins, experience, the shop
inline const engine::Color kGreen{0.35f, 0.70f, 0.45f, 1};   // yes, feed, a switch that is on
inline const engine::Color kBlue{0.40f, 0.62f, 0.90f, 1};    // photo, privacy, the cats
inline const engine::Color kViolet{0.80f, 0.50f, 0.85f, 1};  // items
inline const engine::Color kBar{0.15f, 0.12f, 0.10f, 0.78f}; // bars, pills, notices over the map
inline const engine::Color kGrey{0.55f, 0.52f, 0.50f, 1};    // no, release, a switch that is off
inline const engine::Color kQuiet{0.45f, 0.38f, 0.32f, 1};   // close, back, not now
inline const engine::Color kTrack{0.85f, 0.78f, 0.68f, 1};   // what a switch or a bar runs in
inline const engine::Color kRed{0.84f, 0.24f, 0.20f, 1};     // a close that must be seen over the map
inline const engine::Color kAlarm{0.55f, 0.12f, 0.10f, 0.92f};  // a problem the player must read
inline const engine::Color kRefusal{0.70f, 0.25f, 0.15f, 1};    // why a button is off, on cream
// The items, the same on every screen that counts them.
inline const engine::Color kBallRed{0.90f, 0.30f, 0.30f, 1};
inline const engine::Color kCandyPink{0.95f, 0.55f, 0.80f, 1};
inline const engine::Color kBootsBlue{0.55f, 0.70f, 1, 1};
inline const engine::Color kLurePink{0.95f, 0.45f, 0.75f, 1};
inline const engine::Color kBaitGreen{0.55f, 0.85f, 0.45f, 1};
// Every colour above, with white and black (text on bars, veils): what a screen may wear, in any
// opacity.
inline const engine::Color kPalette[] = {kCream, kBrown, kOrange, kGold, kGreen, kBlue, kViolet, kBar,
                                         kGrey, kQuiet, kTrack, kRed, kAlarm, kRefusal, kBallRed, kCandyPink,
                                         kBootsBlue, kLurePink, kBaitGreen, engine::Color::white(), engine::Color::black()};

engine::Label* label(engine::Transform* parent, const char* name, const std::string& text, engine::Vector2 size,
                     engine::Vector2 at, float textSize, engine::Color color = engine::Color::white(),
                     engine::TextAlign align = engine::TextAlign::MiddleCenter);
// A rounded button in `color`, lighter when hovered and darker when pressed; bind its onClick.
engine::Button* button(engine::Transform* parent, const char* name, const std::string& text, engine::Vector2 size,
                       engine::Vector2 at, engine::Color color = kOrange);
// A dark veil over the whole window that takes the pointer: what stands on it is modal. With a
// `queueOrder` (game/hud/modal_order.h) it waits its turn behind the other modals.
engine::Panel* dimmer(engine::Transform* parent, const char* name, float darkness, int queueOrder = -1);
// The dark pill along the top of a screen that holds its counters.
engine::Panel* topBar(engine::Transform* parent, engine::Vector2 at = {0, 0});
engine::Panel* card(engine::Transform* parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                    engine::Color color = kCream);

// A modal card: a veil (`name`) with a card on it and the card's wrapped brown message in a band
// of the card's width less 40, `messageHeight` high, centred `messageY` above the card's middle;
// the caller adds the buttons below the message and hides the veil until it is wanted.
struct ModalSpec {
    engine::Vector2 size;
    engine::Vector2 at{0, 0};
    float messageHeight = 90;
    float messageY = 30;
    int queueOrder = -1;
    float darkness = 0.45f;
    const char* cardName = "Card";
    const char* messageName = "Message";
};
struct ModalCard {
    engine::Panel* veil;
    engine::Panel* card;
    engine::Label* message;
};
ModalCard modalCard(engine::Transform* parent, const char* name, const std::string& message, const ModalSpec& spec);

engine::Sprite* icon(engine::Transform* parent, const char* name, engine::SpriteShape shape, engine::Color color,
                     engine::Vector2 at, float size = 30);
// A fading notice: a dark pill with an icon (none for Rectangle) and a text, invisible until played.
engine::GameObject* notice(engine::Transform* parent, const char* name, engine::Vector2 at, engine::SpriteShape shape,
                           engine::Color iconColor, engine::Ref<engine::Label>* text, float width = 220);
// A switch button showing "On" or "Off" (its ToggleOn / ToggleOff children); bind its onClick.
ToggleScripte* toggle(engine::Transform* parent, const char* name, engine::Vector2 at, const char* onText = "On",
                      const char* offText = "Off");

// Centred across the column and anchored to its top (anchorY 1, `at` measured down from it) or
// bottom (0) edge, so it keeps its place on both window shapes.
template <typename W>
W* pinned(W* w, float anchorY, engine::Vector2 at) {
    engine::RectTransform* r = w->rectTransform();
    r->SetAnchor({0.5f, anchorY});
    r->setAnchoredPosition(at);
    return w;
}

// Binds a screen controller's operation to the button, under the name dumps show.
template <typename C>
engine::Button* bound(engine::Button* b, C* controller, void (C::*fn)(), const char* binding) {
    b->onClick.Add(controller, fn, binding);
    return b;
}

}  // namespace game::ui_style
