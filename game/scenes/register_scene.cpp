/*
 * Builds the registration scene in code and hands its pieces to one UIRegisterController. The
 * controller is made before the cameras, figures, lights and widgets, because these are stored in
 * its fields or have their clicks bound to its methods. Parts of the screen that are not wanted at
 * the start are built at once but left inactive, so later steps only switch them. Registering the
 * scene just passes the builder to the scene manager.
 */
#include "game/scenes/register_scene.h"

#include "engine/anim/animator.h"
#include "engine/core/prefabs.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/avatar/character.h"
#include "game/avatar/ui_register_controller.h"
#include "game/content/animations.h"
#include "game/scenes/dress_figure.h"
#include "game/core/ui_style.h"

namespace game {
namespace {
using namespace engine;
using namespace ui_style;
using C = UIRegisterController;

// The figures stand side by side facing the overview camera; each close-up camera starts in front
// of its figure and moves along that figure's way-points for each category.
constexpr float kBoyX = -0.75f, kGirlX = 0.75f;
constexpr Vector3 kOverview{0, 1.05f, -4.4f};
constexpr Vector3 kOverviewTarget{0, 0.8f, 0};

// Close-up way-points per category (hair, face, glasses, coat, trousers, shoes), relative to
// the figure; the camera keeps its heading, so each stop frames the part above the dress panel.
const std::array<std::vector<Vector3>, 6> kCloseUps = {{
    {{0, 1.45f, -1.8f}, {0, 1.55f, -1.2f}},
    {{0, 1.45f, -1.6f}, {0, 1.50f, -1.0f}},
    {{0, 1.45f, -1.6f}, {0, 1.50f, -1.0f}},
    {{0, 1.20f, -2.0f}, {0, 1.12f, -1.6f}},
    {{0, 0.90f, -2.0f}, {0, 0.60f, -1.7f}},
    {{0, 0.50f, -1.8f}, {0, 0.14f, -1.2f}},
}};
// Relative to the figure, like the way-points; the first look-at target reuses this height.
constexpr Vector3 kCloseUpStart{0, 0.85f, -3.3f};
// The close-ups draw what they look at in the upper part of the window, above the dress panel.
constexpr Vector2 kCloseUpShift{0, 0.35f};


// The heading is worked out from the position, so the position has to be set before LookAt. The
// cameras made here share one tag, so only one of them may start with `on` true; the scene builder
// gives that to the overview.
Camera* camera(const char* name, Vector3 at, Vector3 lookAt, bool on) {
    auto* o = GameObject::Create(name);
    o->setTag("MainCamera");  // the enabled one is the main camera: the overview or a close-up
    o->transform()->localPosition = at;
    o->transform()->LookAt(lookAt);
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.93f, 0.86f, 0.74f, 1};
    cam->setEnabled(on);
    return cam;
}

// Despite its name this is a point light, hung above the figure and 1.1 toward the cameras, so it
// lights the front. Its range of 4.5 also reaches the other figure, 1.5 to the side, so switching
// one light affects both.
Light* spot(const char* name, float x) {
    auto* o = GameObject::Create(name);
    o->transform()->localPosition = {x, 2.3f, -1.1f};
    auto* l = o->AddComponent<Light>();
    l->type = LightType::Point;
    l->range = 4.5f;
    l->color = {1, 0.95f, 0.85f, 1};
    return l;
}

// The backdrop stands at z = 2.5, behind the figures at z = 0 as seen from the cameras at negative
// z. The directional light is weak and adds to the two point lights.
void stage() {
    auto floor = Material::Create(ShaderKind::Lit, "StageFloor");
    floor->SetColor("_Color", {0.78f, 0.62f, 0.45f, 1});
    auto* ground = GameObject::Create("Stage");
    ground->transform()->localScale = {1.2f, 1, 0.6f};
    AddMeshRenderer(ground, Primitives::Plane(), floor);
    auto wall = Material::Create(ShaderKind::Lit, "StageWall");
    wall->SetColor("_Color", {0.55f, 0.70f, 0.85f, 1});
    auto* back = GameObject::Create("Backdrop");
    back->transform()->localPosition = {0, 2.5f, 2.5f};
    back->transform()->localScale = {40, 8, 1};
    AddMeshRenderer(back, Primitives::Quad(), wall);
    auto* sun = GameObject::Create("Directional Light");
    sun->transform()->setEulerAngles({40, 20, 0});
    auto* l = sun->AddComponent<Light>();
    l->type = LightType::Directional;
    l->intensity = 0.45f;
}

// Turned half round because the cameras stand on the -z side. The capsule's centre at half its
// height of 1.8 puts its lower end at the feet. The Animator is used without a test, so
// DressFigure has to return an object that carries one.
GameObject* figure(const char* name, const char* resource, float x) {
    GameObject* f = DressFigure(resource, {x, 0, 0});
    f->name = name;
    f->transform()->setEulerAngles({0, 180, 0});
    auto* collider = f->AddComponent<CapsuleCollider>();
    collider->radius = 0.3f;
    collider->height = 1.8f;
    collider->center = {0, 0.9f, 0};
    f->GetComponent<Animator>()->SetInteger("aniKind", 0);
    return f;
}

// The whole card is one button with an empty caption; its text lies in child labels. Hover and
// normal colours are equal, so the card changes only while pressed.
void tipsCard(Transform* root, C* c) {
    Button* tips = pinned(button(root, "TipsObject", "", {470, 120}, {}, kCream), 1, {0, -150});
    tips->hoverColor = tips->normalColor = kCream;
    tips->pressedColor = {0.93f, 0.86f, 0.74f, 1};
    bound(tips, c, &C::TipsClick, "UIRegisterController.TipsClick");
    c->TipsObject = tips->gameObject();
    const char* pages[] = {"Welcome, explorer! Tap the boy or the girl to choose who walks the streets.",
                           "Then press Select to dress your figure and give it a nickname."};
    // The order in c->tips is the page order. A further page needs a higher loop bound and its own
    // name, since each index after 0 is called Tip2.
    for (int i = 0; i < 2; ++i) {
        Label* page = label(tips->transform(), i == 0 ? "Tip1" : "Tip2", pages[i], {430, 80}, {0, 10}, 21, kBrown);
        page->style.wrap = true;
        page->gameObject()->SetActive(i == 0);
        c->tips.emplace_back(page->gameObject());
    }
    label(tips->transform(), "TapHint", "Tap to go on", {430, 24}, {0, -44}, 15, kQuiet);
}

void dressPanel(Transform* root, C* c) {
    // Inside the 480-unit column, so its corners and the outer category buttons stay on screen.
    GameObject* panelObject = UI::CreateObject("dressPanel", root, {470, 300});
    auto* panel = panelObject->GetComponent<RectTransform>();
    // The anchor is the middle of the bottom edge and the position is that of the panel's centre:
    // at 160, a height of 300 runs from 10 to 310 above the edge.
    panel->SetAnchor({0.5f, 0});
    panel->setAnchoredPosition({0, 160});
    c->dressPanel = panelObject;
    Panel* back = card(panelObject->transform(), "Card", {470, 300}, {0, 0});
    back->color = {kCream.r, kCream.g, kCream.b, 0.94f};
    Transform* t = back->transform();

    auto* name = UI::Create<TextInput>("nickname", panelObject->transform(), {290, 50}, {-75, 115});
    name->placeholder = "Your nickname";
    name->characterLimit = 24;
    name->style.size = 22;
    // Return in the field does what "Done" does.
    name->onSubmit.Add([c](const std::string&) { c->onSetEndButtonClick(); }, "UIRegisterController.onSetEndButtonClick");
    c->nickname = name;
    bound(button(panelObject->transform(), "ViewButton", "Full view", {130, 50}, {160, 115}, kQuiet), c, &C::backCamera,
          "UIRegisterController.backCamera")->textStyle.size = 18;

    // The chosen category between the arrows: one name per category, the chosen one shown.
    for (int i = 0; i < 6; ++i) {
        // Pushing in loop order ties entry i of bottomSelectIcons to row i of kDressCategories.
        const char* caption = kDressCategories[static_cast<size_t>(i)].caption;
        Label* l = label(t, caption, caption, {220, 60}, {0, 35}, 30, kBrown);
        l->style.font = FontStyle::Bold;
        l->gameObject()->SetActive(i == 0);
        c->bottomSelectIcons.emplace_back(l->gameObject());
    }
    bound(button(panelObject->transform(), "PrevButton", "<", {80, 70}, {-170, 35}), c, &C::prevDress,
          "UIRegisterController.prevDress")->textStyle.size = 34;
    bound(button(panelObject->transform(), "NextButton", ">", {80, 70}, {170, 35}), c, &C::netxDress,
          "UIRegisterController.netxDress")->textStyle.size = 34;

    // The frame behind the chosen category button, then the six buttons.
    auto* frame = UI::Create<Panel>("selectFrame", panelObject->transform(), {80, 62}, {-195, -75});
    // Starts around button 0, which has the same centre; 80 by 62 around 72 by 52 leaves a rim of
    // 4 at the sides and 5 above and below.
    frame->drawBackground = true;
    frame->rounding = 14;
    frame->color = kGold;
    // Otherwise the frame could take clicks meant for the button it surrounds.
    frame->blocksPointer = false;
    c->selectFrame = frame->transform();
    for (int i = 0; i < 6; ++i) {
        const DressCategory& row = kDressCategories[static_cast<size_t>(i)];
        // Centres run from -195 for i = 0 to -195 + 78 * 5 = 195 for i = 5. Buttons 72 wide leave
        // gaps of 6, and the outer edges at 231 stay inside the panel's half width of 235.
        Button* b = button(panelObject->transform(), row.buttonName, row.caption, {72, 52}, {-195.f + 78.f * i, -75}, kBrown);
        b->textStyle.size = 15;
        // The button's own transform tells ChoiseDress which category was pressed. The handler
        // holds a plain pointer to the controller, which must therefore outlive the buttons.
        b->onClick.Add([c, t = b->transform()] { c->ChoiseDress(t, ""); }, "UIRegisterController.ChoiseDress");
    }
    panelObject->SetActive(false);
}

// The card hangs under the veil, so switching the veil's object shows or hides the whole question.
// The text starts empty and is reached through c->confirmText.
void confirmation(Transform* root, C* c) {
    Panel* veil = dimmer(root, "setEndPanel", 0.55f);
    c->setEndPanel = veil->gameObject();
    Panel* box = card(veil->transform(), "Card", {440, 230}, {0, 40});
    Label* text = label(box->transform(), "Text", "", {400, 90}, {0, 45}, 24, kBrown);
    text->style.wrap = true;
    text->style.font = FontStyle::Bold;
    c->confirmText = text;
    Button* yes = bound(button(box->transform(), "yesSubmitButton", "Start", {170, 60}, {95, -60}), c, &C::yesSetEnd,
                        "UIRegisterController.yesSetEnd");
    c->yesSubmitButton = yes;
    bound(button(box->transform(), "noButton", "Back", {170, 60}, {-95, -60}, kQuiet), c, &C::noSetEnd,
          "UIRegisterController.noSetEnd");
    veil->gameObject()->SetActive(false);
}

void buildRegisterScene(Scene&) {
    RenderSettings::fog = false;
    stage();
    auto* controllerObject = GameObject::Create("UIRegisterController");
    auto* c = controllerObject->AddComponent<C>();
    c->mCamera = camera("Main Camera", kOverview, kOverviewTarget, true);
    // Camera and target differ only in z, here {-0.75, 0.85, -3.3} and {-0.75, 0.85, 0}, so the
    // view is level and runs straight along +z. The heading is kept at the way-points, so this
    // holds for the whole close-up.
    c->BoyCamera = camera("BoyCamera", Vector3{kBoyX, 0, 0} + kCloseUpStart, {kBoyX, kCloseUpStart.y, 0}, false);
    c->GirlCamera = camera("GirlCamera", Vector3{kGirlX, 0, 0} + kCloseUpStart, {kGirlX, kCloseUpStart.y, 0}, false);
    c->BoyCamera->lensShift = c->GirlCamera->lensShift = kCloseUpShift;
    c->boy = figure("boy", "boy_character", kBoyX);
    c->girl = figure("girl", "girl_character", kGirlX);
    c->boy_light = spot("boy_light", kBoyX);
    c->girl_light = spot("girl_light", kGirlX);
    // Turns the shared relative way-points into world positions: the first hair stop {0, 1.45,
    // -1.8} gets x = -0.75 for the boy and 0.75 for the girl. Figures, lights and paths take x
    // from the same constants and so move together.
    for (size_t i = 0; i < kCloseUps.size(); ++i) {
        for (const Vector3& p : kCloseUps[i]) {
            c->boyPath[i].push_back(p + Vector3{kBoyX, 0, 0});
            c->girlPath[i].push_back(p + Vector3{kGirlX, 0, 0});
        }
    }
    c->BGM = Resources::LoadClip("Sounds/BGM_Register");
    c->actionButtonEFX = Resources::LoadClip("Sounds/UI_Open");
    c->ConfrimButtonEFX = Resources::LoadClip("Sounds/UI_Confirm");
    c->CancleButtonEfX = Resources::LoadClip("Sounds/UI_Cancel");

    UIRoot* ui = UI::CreateRoot(kRegisterRoot);
    Transform* root = ui->transform();
    Label* title = pinned(label(root, "Title", "Who are you?", {400, 50}, {}, 30, kBrown), 1, {0, -50});
    title->style.font = FontStyle::Bold;
    c->title = title->gameObject();
    tipsCard(root, c);
    // Select, Back and Done start inactive; the controller keeps their game objects so that it can
    // switch them.
    Button* select = pinned(button(root, "selectButton", "Select", {240, 76}, {}), 0, {0, 110});
    bound(select, c, &C::onSelectButtonClick, "UIRegisterController.onSelectButtonClick")->textStyle.size = 28;
    select->gameObject()->SetActive(false);
    c->selectButton = select->gameObject();
    Button* back = pinned(button(root, "backButton", "Back", {120, 54}, {}, kQuiet), 1, {-175, -50});
    bound(back, c, &C::onBackButtonClick, "UIRegisterController.onBackButtonClick");
    back->gameObject()->SetActive(false);
    c->backButton = back->gameObject();
    Button* done = pinned(button(root, "confirmButton", "Done", {120, 54}, {}, kGreen), 1, {175, -50});
    bound(done, c, &C::onSetEndButtonClick, "UIRegisterController.onSetEndButtonClick");
    done->gameObject()->SetActive(false);
    c->confirmButton = done->gameObject();
    dressPanel(root, c);
    confirmation(root, c);
}
}  // namespace

void RegisterRegistrationScene() { SceneManager::RegisterScene(kRegisterScene, buildRegisterScene); }

}  // namespace game
