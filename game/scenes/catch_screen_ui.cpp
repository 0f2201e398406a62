#include "game/scenes/catch_screen_ui.h"

#include "engine/resources/resources.h"
#include "engine/ui/ui.h"
#include "game/catch/ar_camera_controller.h"
#include "game/catch/camera_switch.h"
#include "game/catch/catch_range.h"
#include "game/catch/drop_bone.h"
#include "game/catch/drop_pokemon_ball.h"
#include "game/catch/ui_catch_controller.h"
#include "game/core/ui_style.h"

namespace game {
namespace {
using namespace engine;
using namespace ui_style;
using C = UICatchController;

void topBar(Transform* controls, C* c) {
    auto* bar = pinned(ui_style::topBar(controls), 1, {0, -42});
    Transform* t = bar->transform();
    icon(t, "BallIcon", SpriteShape::Circle, kBallRed, {-120, 0}, 28);
    c->BoneCount = label(t, "BoneCount", "0", {60, 40}, {-70, 0}, 24, Color::white(), TextAlign::MiddleLeft);
    c->BoneCount->style.font = FontStyle::Bold;
    icon(t, "BaitIcon", SpriteShape::Diamond, kBaitGreen, {0, 0}, 28);
    c->BaitCount = label(t, "BaitCount", "0", {60, 40}, {50, 0}, 24, Color::white(), TextAlign::MiddleLeft);
    c->BaitCount->style.font = FontStyle::Bold;
}

// The controls a throw hides: camera switch and snapshot on the right, bait in the lower left.
void commonPanel(Transform* controls, C* c) {
    GameObject* common = UI::CreateObject("CommonPanel", controls, {0, 0});
    common->GetComponent<RectTransform>()->SetStretch();
    c->CommonPanel = common;
    Transform* t = common->transform();
    auto* camLabel = pinned(label(t, "CameraText", "Camera", {110, 26}, {}, 18, Color::white()), 1, {175, -100});
    camLabel->style.font = FontStyle::Bold;
    // Readable over the plain light background and over a camera picture alike.
    camLabel->style.outline = true;
    camLabel->style.outlineColor = kBrown;
    ToggleScripte* sw = toggle(t, "ARToggle", {}, "On", "Off");
    pinned(sw->gameObject()->GetComponent<Button>(), 1, {175, -132});
    bound(sw->gameObject()->GetComponent<Button>(), c, &C::ChangeARToggle, "UICatchController.ChangeARToggle");
    c->ARToggle = sw;
    // Why the switch stays off, when it does: left of the switch, under the top bar.
    Panel* note = pinned(card(t, "CameraNote", {250, 34}, {}, kBar), 1, {-15, -100});
    note->blocksPointer = false;
    note->rounding = 17;
    note->borderWidth = 0;
    Label* noteText = label(note->transform(), "Text", "", {236, 30}, {0, 0}, 15, Color::white());
    note->gameObject()->SetActive(false);
    auto* keeper = c->gameObject()->AddComponent<CameraSwitch>();
    keeper->camera = c->arcontroller;
    keeper->toggle = sw;
    keeper->note = note->gameObject();
    keeper->noteText = noteText;
    bound(pinned(button(t, "PhotoButton", "Photo", {110, 48}, {}, kBlue), 1, {175, -192}), c,
          &C::tackPhoto, "UICatchController.tackPhoto");
    Button* bait = bound(pinned(button(t, "BaitButton", "Bait", {100, 100}, {}, kGreen), 0, {-175, 110}),
                         c, &C::ClickUseBaits, "UICatchController.ClickUseBaits");
    bait->rounding = 50;
    // The thrower in the lower right, opposite the bait; the bone rests between them.
    auto* throwLabel = pinned(label(t, "ThrowerText", "Throw", {110, 26}, {}, 18, Color::white()), 0, {175, 176});
    throwLabel->style.font = FontStyle::Bold;
    throwLabel->style.outline = true;
    throwLabel->style.outlineColor = kBrown;
    Button* thrower = bound(pinned(button(t, "ThrowerButton", "Ball", {100, 100}, {}, kBlue), 0, {175, 110}), c,
                            &C::ChangeThrower, "UICatchController.ChangeThrower");
    thrower->rounding = 50;
    c->ThrowerButton = thrower;
}

void notices(Transform* panel, C* c) {
    // One variable serves all three notices: each notice() call puts its new label here, so a
    // notice's text must be set before the next call.
    Ref<Label> text;
    c->GotCha = notice(panel, "GotCha", {0, 250}, SpriteShape::Star, kGold, &text, 300);
    text->text = "Gotcha!";
    text->style.size = 32;
    c->Point_MissLabel = notice(panel, "Point_MissLabel", {0, 200}, SpriteShape::Rectangle, kGold, &text, 220);
    text->text = "Missed!";
    c->Point_Release = notice(panel, "Point_Release", {0, 200}, SpriteShape::Rectangle, kGold, &text, 260);
    text->text = "It got away!";

    Panel* none = card(panel, "nomorePokemonBall", {380, 110}, {0, 150}, kBar);
    // Lets touches through, so the message does not take a flick or tap meant for what lies behind
    // it.
    none->blocksPointer = false;
    Label* msg = label(none->transform(), "Message", "No balls left. Back on the map, spin a supply point for more.",
                       {350, 90}, {0, 0}, 20, Color::white());
    msg->style.wrap = true;
    none->gameObject()->SetActive(false);
    c->nomorePokemonBall = none->gameObject();
}

void xpPanel(Transform* panel, C* c) {
    // Low on the screen, covering the detail panel's buttons until it is closed.
    Panel* p = pinned(card(panel, "showXPPanel", {420, 190}, {}), 0, {0, 140});
    Transform* t = p->transform();
    c->getXPTitle = label(t, "getXPTitle", "Caught", {360, 40}, {0, 52}, 28, kBrown);
    c->getXPTitle->style.font = FontStyle::Bold;
    // The number ends where "XP" begins, however many digits it has.
    icon(t, "XPIcon", SpriteShape::Star, kGold, {-52, 5}, 34);
    c->XPValue = label(t, "XPValue", "0", {110, 44}, {-15, 5}, 30, kBrown, TextAlign::MiddleRight);
    c->XPValue->style.font = FontStyle::Bold;
    label(t, "XPText", "XP", {60, 44}, {75, 5}, 22, kBrown, TextAlign::MiddleLeft);
    bound(button(t, "CloseButton", "OK", {160, 46}, {0, -52}), c, &C::closeGetXPPanel, "UICatchController.closeGetXPPanel");
    p->gameObject()->SetActive(false);
    c->showXPPanel = p->gameObject();
}

// The snapshot over a dimmed screen, framed like a print, with its close button.
void photoPanel(Transform* panel, C* c) {
    Panel* dim = dimmer(panel, "photopanel", 0.7f);
    Panel* frame = card(dim->transform(), "Frame", {400, 620}, {0, 30}, Color::white());
    // The screen is read at the window's own shape; 9:16 is the phone's.
    c->PhotoShow = UI::Create<TextureWidget>("PhotoShow", frame->transform(), {376, 596});
    bound(pinned(button(dim->transform(), "CloseButton", "Close", {200, 56}, {}, kQuiet), 0, {0, 70}), c, &C::closePhoto,
          "UICatchController.closePhoto");
    dim->gameObject()->SetActive(false);
    c->photopanel = dim->gameObject();
}

// Gives null for a sound that is not in the resources, which the callers use to choose a
// substitute.
std::shared_ptr<AudioClip> clip(const char* path) { return Resources::Has(path) ? Resources::LoadClip(path) : nullptr; }
}  // namespace

CatchScreenParts BuildCatchScreen(Transform* root, GameObject* stage, GameObject* infoPanel) {
    GameObject* panel = UI::CreateObject("CatchPanel", root, {0, 0});
    panel->GetComponent<RectTransform>()->SetStretch();
    panel->setTag(CatchScreen::kTag);
    panel->SetActive(false);
    auto* c = panel->AddComponent<UICatchController>();
    if (stage) {
        c->arcontroller = stage->GetComponentInChildren<ARCameraController>(true);
        c->CatchRangeSet = stage->GetComponentInChildren<CatchRange>(true);
        if (auto* ball = stage->GetComponentInChildren<DropPokemonBall>(true)) c->BallThrower = ball->gameObject();
        if (auto* bone = stage->GetComponentInChildren<DropBone>(true)) c->BoneThrower = bone->gameObject();
    }
    c->BGM = clip("Sounds/BGM_Catch");
    if (!c->BGM) c->BGM = clip("Sounds/BGM_Map");
    c->actionButtonEFX = clip("Sounds/UI_Open");
    c->ConfrimButtonEFX = clip("Sounds/UI_Confirm");
    c->CancleButtonEfX = clip("Sounds/UI_Cancel");
    c->CameraEFX = clip("Sounds/Camera");
    if (!c->CameraEFX) c->CameraEFX = c->ConfrimButtonEFX;

    Transform* p = panel->transform();
    GameObject* controls = UI::CreateObject("Controls", p, {0, 0});
    controls->GetComponent<RectTransform>()->SetStretch();
    c->catchPanel = controls;
    topBar(controls->transform(), c);
    commonPanel(controls->transform(), c);
    // Straight under the panel, so it stays in reach whatever a throw or a capture has hidden.
    Button* back = pinned(button(p, "BackButton", "Back", {110, 44}, {}, kQuiet), 1, {170, -42});
    back->textStyle.size = 20;
    c->BackButton = back->gameObject();
    notices(p, c);
    photoPanel(p, c);
    // After a capture the detail panel covers the catch screen and the experience panel sits
    // over the detail panel, so both follow the catch screen in drawing order; the experience
    // panel lives beside it and the screen hides it when it closes.
    if (infoPanel) {
        infoPanel->transform()->SetParent(root, false);
        infoPanel->transform()->SetAsLastSibling();
        c->PokemonInfoPanel = infoPanel;
    }
    xpPanel(infoPanel ? root : p, c);
    return {c, back};
}

}  // namespace game
