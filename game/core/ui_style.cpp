/*
 * Builds styled widgets by creating them under a parent and setting their look in code. The small
 * builders serve the larger ones: a modal card is a veil holding a card holding a label, and a
 * switch is a button with two panels and a ToggleScripte. Each returns what it made, so the caller
 * can go on to bind clicks or change the style.
 */
#include "game/core/ui_style.h"

#include <algorithm>

namespace game::ui_style {
using namespace engine;

Label* label(Transform* parent, const char* name, const std::string& text, Vector2 size, Vector2 at, float textSize,
             Color color, TextAlign align) {
    auto* l = UI::Create<Label>(name, parent, size, at);
    l->text = text;
    l->style.size = textSize;
    l->style.color = color;
    l->style.align = align;
    return l;
}

Button* button(Transform* parent, const char* name, const std::string& text, Vector2 size, Vector2 at, Color color) {
    auto* b = UI::Create<Button>(name, parent, size, at);
    b->text = text;
    b->textStyle.size = 22;
    b->textStyle.font = FontStyle::Bold;
    b->normalColor = color;
    // Each channel is raised by 0.08 and capped at 1: kOrange's red 0.95 becomes 1, its green 0.55
    // becomes 0.63. Alpha is 1 whatever the given colour has.
    b->hoverColor = {std::min(color.r + 0.08f, 1.f), std::min(color.g + 0.08f, 1.f), std::min(color.b + 0.08f, 1.f), 1};
    b->pressedColor = {color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, 1};
    // Half the height makes a full pill up to 36 units high; anything taller keeps 18, as the
    // 44-high switch does.
    b->rounding = std::min(size.y * 0.5f, 18.f);
    return b;
}

Panel* dimmer(Transform* parent, const char* name, float darkness, int queueOrder) {
    return UI::CreateVeil(name, parent, darkness, queueOrder);
}

Panel* topBar(Transform* parent, Vector2 at) {
    auto* p = UI::Create<Panel>("TopBar", parent, {460, 60}, at);
    p->drawBackground = true;
    p->rounding = 30;
    p->color = kBar;
    p->blocksPointer = true;
    return p;
}

Panel* card(Transform* parent, const char* name, Vector2 size, Vector2 at, Color color) {
    auto* p = UI::Create<Panel>(name, parent, size, at);
    p->drawBackground = true;
    p->rounding = 18;
    p->color = color;
    p->borderColor = {kBrown.r, kBrown.g, kBrown.b, 0.5f};
    p->borderWidth = 2;
    p->blocksPointer = true;
    return p;
}

ModalCard modalCard(Transform* parent, const char* name, const std::string& message, const ModalSpec& spec) {
    Panel* veil = dimmer(parent, name, spec.darkness, spec.queueOrder);
    // The card hangs under the veil, so hiding the veil hides the card and its message too.
    Panel* c = card(veil->transform(), spec.cardName, spec.size, spec.at);
    Label* text = label(c->transform(), spec.messageName, message, {spec.size.x - 40, spec.messageHeight}, {0, spec.messageY},
                        22, kBrown);
    text->style.wrap = true;
    return {veil, c, text};
}

Sprite* icon(Transform* parent, const char* name, SpriteShape shape, Color color, Vector2 at, float size) {
    auto* s = UI::Create<Sprite>(name, parent, {size, size}, at);
    s->shape = shape;
    s->color = color;
    return s;
}

GameObject* notice(Transform* parent, const char* name, Vector2 at, SpriteShape shape, Color iconColor, Ref<Label>* text,
                   float width) {
    auto* p = UI::Create<Panel>(name, parent, {width, 52}, at);
    p->drawBackground = true;
    p->rounding = 26;
    p->color = kBar;
    // The pill starts transparent but active; whoever plays it has to raise the alpha.
    p->alpha = 0;
    // At the default width of 220 the icon is centred at -110 + 32 = -78 and spans -93 to -63. The
    // 150-wide text then shifts 18 to the right and starts at -57, clear of it.
    if (shape != SpriteShape::Rectangle) icon(p->transform(), "Icon", shape, iconColor, {-width / 2 + 32, 0});
    *text = label(p->transform(), "Text", "", {width - 70, 44}, {shape != SpriteShape::Rectangle ? 18.f : 0.f, 0}, 24,
                  Color::white());
    (*text)->style.font = FontStyle::Bold;
    return p->gameObject();
}

ToggleScripte* toggle(Transform* parent, const char* name, Vector2 at, const char* onText, const char* offText) {
    // The track is 110 by 44 and each face 106 by 40, which leaves a rim of 2 units round the
    // face.
    Button* b = button(parent, name, "", {110, 44}, at, kTrack);
    auto* on = UI::Create<Panel>("ToggleOn", b->transform(), {106, 40});
    on->drawBackground = true;
    on->rounding = 20;
    on->color = kGreen;
    label(on->transform(), "Text", onText, {100, 40}, {0, 0}, 20)->style.font = FontStyle::Bold;
    auto* off = UI::Create<Panel>("ToggleOff", b->transform(), {106, 40});
    off->drawBackground = true;
    off->rounding = 20;
    off->color = kGrey;
    label(off->transform(), "Text", offText, {100, 40}, {0, 0}, 20)->style.font = FontStyle::Bold;
    auto* t = b->gameObject()->AddComponent<ToggleScripte>();
    t->ToggleOn = on->gameObject();
    t->ToggleOff = off->gameObject();
    return t;
}

}  // namespace game::ui_style
