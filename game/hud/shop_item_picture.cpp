#include "game/hud/shop_item_picture.h"

#include "game/core/ui_style.h"

namespace game::shop {
namespace {
using namespace engine;
using namespace ui_style;

Sprite* part(Transform* p, const char* name, SpriteShape shape, Color color, Vector2 size, Vector2 at) {
    auto* s = UI::Create<Sprite>(name, p, size, at);
    s->shape = shape;
    s->color = color;
    return s;
}

// A ball as the catch screen throws it: the blue half over the white, a dark band and the gold
// button in the middle.
void ball(Transform* p, float s) {
    part(p, "Shell", SpriteShape::Circle, kBlue, {s * 0.9f, s * 0.9f}, {0, 0});
    Sprite* bottom = part(p, "Bottom", SpriteShape::Circle, Color::white(), {s * 0.9f, s * 0.9f}, {0, 0});
    bottom->fillDirection = FillDirection::Vertical;
    bottom->fillAmount = 0.5f;  // the lower half
    part(p, "Band", SpriteShape::Rectangle, kBrown, {s * 0.9f, s * 0.06f}, {0, 0});
    part(p, "ButtonRim", SpriteShape::Circle, kBrown, {s * 0.26f, s * 0.26f}, {0, 0});
    part(p, "Button", SpriteShape::Circle, kGold, {s * 0.17f, s * 0.17f}, {0, 0});
}

// A wrapped sweet: a round middle and the twisted ends either side.
void candy(Transform* p, float s) {
    part(p, "EndLeft", SpriteShape::Diamond, kCandyPink, {s * 0.34f, s * 0.5f}, {-s * 0.32f, 0});
    part(p, "EndRight", SpriteShape::Diamond, kCandyPink, {s * 0.34f, s * 0.5f}, {s * 0.32f, 0});
    part(p, "Middle", SpriteShape::Circle, kCandyPink, {s * 0.56f, s * 0.56f}, {0, 0});
    part(p, "Stripe", SpriteShape::Ring, Color::white(), {s * 0.36f, s * 0.36f}, {0, 0})->ringWidth = s * 0.05f;
    part(p, "Shine", SpriteShape::Circle, Color::white(), {s * 0.1f, s * 0.1f}, {-s * 0.09f, s * 0.1f});
}

// A fish treat: the body, the tail and an eye.
void bait(Transform* p, float s) {
    part(p, "Tail", SpriteShape::Diamond, kBaitGreen, {s * 0.34f, s * 0.46f}, {-s * 0.3f, 0});
    Sprite* body = part(p, "Body", SpriteShape::RoundedRectangle, kBaitGreen, {s * 0.62f, s * 0.4f}, {s * 0.08f, 0});
    body->rounding = s * 0.2f;
    part(p, "Eye", SpriteShape::Circle, kBrown, {s * 0.08f, s * 0.08f}, {s * 0.24f, s * 0.05f});
}

// The lure: a star in a glowing ring.
void lure(Transform* p, float s) {
    Sprite* glow = part(p, "Glow", SpriteShape::Ring, kLurePink, {s * 0.92f, s * 0.92f}, {0, 0});
    glow->ringWidth = s * 0.06f;
    part(p, "Star", SpriteShape::Star, kLurePink, {s * 0.72f, s * 0.72f}, {0, 0});
    part(p, "Heart", SpriteShape::Circle, Color::white(), {s * 0.12f, s * 0.12f}, {0, 0});
}

// A boot with a sparkle: the shaft, the foot and a star beside it.
void boots(Transform* p, float s) {
    Sprite* shaft = part(p, "Shaft", SpriteShape::RoundedRectangle, kBootsBlue, {s * 0.3f, s * 0.56f}, {-s * 0.12f, s * 0.08f});
    shaft->rounding = s * 0.06f;
    Sprite* foot = part(p, "Foot", SpriteShape::RoundedRectangle, kBootsBlue, {s * 0.6f, s * 0.24f}, {s * 0.02f, -s * 0.24f});
    foot->rounding = s * 0.1f;
    part(p, "Cuff", SpriteShape::Rectangle, Color::white(), {s * 0.32f, s * 0.07f}, {-s * 0.12f, s * 0.33f});
    part(p, "Sparkle", SpriteShape::Star, kGold, {s * 0.3f, s * 0.3f}, {s * 0.26f, s * 0.22f});
}
}  // namespace

GameObject* ItemPicture(Transform* parent, const char* name, const std::string& itemname, float size, Vector2 at) {
    GameObject* root = UI::CreateObject(name, parent, {size, size}, at);
    Transform* p = root->transform();
    if (itemname == "Catch Ball") ball(p, size);
    else if (itemname == "Close Candy") candy(p, size);
    else if (itemname == "Bait") bait(p, size);
    else if (itemname == "Lure") lure(p, size);
    else if (itemname == "Magic Boots") boots(p, size);
    else part(p, "Plain", SpriteShape::Circle, kGrey, {size * 0.8f, size * 0.8f}, {0, 0});
    return root;
}

}  // namespace game::shop
