#pragma once
// The look shared by the game's screens: cream cards with brown text, round orange buttons,
// dark pills for notices and bars, and the two-state switch.
#include "engine/ui/ui.h"
#include "game/core/toggle_scripte.h"

#include <string>

namespace game::ui_style {

inline const engine::Color kCream{0.99f, 0.93f, 0.82f, 1};
inline const engine::Color kBrown{0.35f, 0.22f, 0.14f, 1};
inline const engine::Color kOrange{0.95f, 0.55f, 0.25f, 1};
inline const engine::Color kGold{0.98f, 0.78f, 0.22f, 1};
inline const engine::Color kBar{0.15f, 0.12f, 0.10f, 0.78f};
inline const engine::Color kGrey{0.55f, 0.52f, 0.50f, 1};
inline const engine::Color kQuiet{0.45f, 0.38f, 0.32f, 1};  // close and back buttons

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
engine::Sprite* icon(engine::Transform* parent, const char* name, engine::SpriteShape shape, engine::Color color,
                     engine::Vector2 at, float size = 30);
// A fading notice: a dark pill with an icon (none for Rectangle) and a text, invisible until played.
engine::GameObject* notice(engine::Transform* parent, const char* name, engine::Vector2 at, engine::SpriteShape shape,
                           engine::Color iconColor, engine::Ref<engine::Label>* text, float width = 220);
// A switch button showing "On" or "Off" (its ToggleOn / ToggleOff children); bind its onClick.
ToggleScripte* toggle(engine::Transform* parent, const char* name, engine::Vector2 at, const char* onText = "On",
                      const char* offText = "Off");

}  // namespace game::ui_style
