/*
 * Builds the cat's detail panel and hands its parts to the controller that sits on the panel's
 * veil. The controller is created first, because the buttons bind to its methods and the stage
 * writes into its fields. The model is not part of the UI: a camera on a separate stage draws it
 * into a texture, and the card shows that texture. Labels start empty and the panel is returned
 * switched off, so this code only lays out and links; the values come later.
 */
#include "game/scenes/pokemon_info_panel.h"

#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui.h"
#include "game/collection/ui_pokemon_info_panel_controller.h"
#include "game/content/sounds.h"
#include "game/core/ui_style.h"
#include "game/map/camera_controller.h"

#include <algorithm>
#include <string>

namespace game {
namespace {
using namespace engine;
using Panel_ = UIPokemonInfoPanelController;

using ui_style::card;
using ui_style::dimmer;
using ui_style::kBrown;
using ui_style::kGreen;
using ui_style::kGrey;
using ui_style::kOrange;
using ui_style::kRefusal;
using ui_style::label;
using ui_style::ModalCard;
using ui_style::modalCard;

// The shared button, a little smaller than the map's, bound to one of the panel's operations.
Button* panelButton(Transform* parent, const char* name, const std::string& text, Vector2 size, Vector2 at, Panel_* panel,
               void (Panel_::*fn)(), const char* binding, Color color = kOrange) {
    Button* b = ui_style::button(parent, name, text, size, at, color);
    b->textStyle.size = 20;
    // Half the height would give fully round ends, but the cap wins on taller buttons: at 52 high,
    // min(26, 16) gives 16.
    b->rounding = std::min(size.y * 0.5f, 16.f);
    b->onClick.Add(panel, fn, binding);
    return b;
}

// A labelled value: the caption on the left, the value label (returned) on the right.
Label* row(Transform* parent, const char* name, const std::string& caption, float y) {
    // With 180 wide boxes centred at -100 and 100, the caption covers -190 to -10 and the value 10
    // to 190, so the two never overlap. The joined name is a temporary, so its pointer is good
    // only until this call ends.
    label(parent, (std::string(name) + "Caption").c_str(), caption, {180, 30}, {-100, y}, 18, kGrey, TextAlign::MiddleLeft);
    return label(parent, name, "", {180, 30}, {100, y}, 18, kBrown, TextAlign::MiddleRight);
}

// A yes/no box over the panel, returned hidden. The two buttons only call the handlers passed in;
// no hiding is wired here, so showing and closing the box is left to whoever holds the returned
// object.
GameObject* confirmation(Transform* root, const char* name, const std::string& message, Panel_* panel,
                         void (Panel_::*yes)(), const char* yesBinding, void (Panel_::*no)(), const char* noBinding) {
    // The message covers -5 to 85 and the buttons -81 to -29, which leaves 24 units between them;
    // a taller message needs a taller card or lower buttons.
    ModalCard m = modalCard(root, name, message, {.size = {380, 200}, .messageHeight = 90, .messageY = 40});
    panelButton(m.card->transform(), "Yes", "Yes", {140, 52}, {-80, -55}, panel, yes, yesBinding, kGreen);
    panelButton(m.card->transform(), "No", "No", {140, 52}, {80, -55}, panel, no, noBinding, kGrey);
    m.veil->gameObject()->SetActive(false);
    return m.veil->gameObject();
}

// The model's stage: a camera drawing into a texture, the spot the model stands on before it.
GameObject* modelStage(Panel_* panel, const std::shared_ptr<RenderTexture>& picture) {
    // Created without a parent, not under the panel, so switching the panel off does not switch
    // the stage off with it; the controller gets it as ModelStage for that.
    GameObject* stage = GameObject::Create("PokemonInfoStage");
    stage->transform()->setPosition(PokemonInfoStage::kOrigin);
    stage->SetActive(false);  // filled before anything on it wakes
    GameObject* cam = GameObject::Create("PokemonInfoCamera", stage->transform());
    cam->transform()->localPosition = engine::Vector3{0, PokemonInfoStage::kCameraHeight, 0};
    // Half a turn about the vertical axis makes the camera look along negative z, which is why the
    // model's spot and the look-at point have negative z offsets.
    cam->transform()->localRotation = engine::Quat::Euler(0, 180, 0);
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 35;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 20;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.93f, 0.86f, 0.74f, 1};
    camera->targetTexture = picture;
    camera->depth = -10;
    GameObject* spot = GameObject::Create("PokemonSpawnPos", stage->transform());
    spot->transform()->localPosition = engine::Vector3{0, 0, -PokemonInfoStage::kModelDistance};
    panel->PokemonSpawnPos = spot->transform();
    // The map's sun is behind a model that faces this camera: a lamp beside the camera lights it.
    GameObject* lamp = GameObject::Create("PokemonLamp", stage->transform());
    // A little to one side, and half a unit from the camera's plane toward the model.
    lamp->transform()->localPosition = engine::Vector3{0.3f, 0.8f, -0.5f};
    auto* light = lamp->AddComponent<engine::Light>();
    light->type = engine::LightType::Point;
    light->range = 4;
    light->intensity = 1.8f;
    light->color = {1, 0.96f, 0.9f, 1};
    // The camera keeps looking at the model's middle; a pinch moves it up and down.
    GameObject* lookAt = GameObject::Create("PokemonLookAt", stage->transform());
    // Same distance as the model's spot but raised to kLookHeight, because the spot itself marks
    // where the feet stand.
    lookAt->transform()->localPosition = engine::Vector3{0, PokemonInfoStage::kLookHeight, -PokemonInfoStage::kModelDistance};
    auto* zoom = cam->AddComponent<CameraController>();
    zoom->thisCamera = camera;
    zoom->traget = lookAt->transform();
    zoom->perspectiveZoomSpeed = PokemonInfoStage::kZoomPerPixel;
    // The limits are world heights, so the stage's own y is added to both offsets; moving kOrigin
    // then moves the limits along. Note the pairing: maxpositionY takes the lowest camera offset
    // and minpositionY the highest.
    zoom->maxpositionY = PokemonInfoStage::kOrigin.y + PokemonInfoStage::kLowestCamera;
    zoom->minpositionY = PokemonInfoStage::kOrigin.y + PokemonInfoStage::kHighestCamera;
    return stage;
}

}  // namespace

GameObject* BuildPokemonInfoPanel(Transform* uiRoot) {
    engine::Panel* dim = dimmer(uiRoot, "PokemonInfoPanel", 0.35f);
    GameObject* root = dim->gameObject();
    root->setTag(Panel_::kTag);
    auto* c = root->AddComponent<Panel_>();

    // Children are placed from the card's centre, so y runs from 380 at the top to -380 at the
    // bottom. The lowest button, at -346 and 52 high, ends at -372, which leaves 8 units to the
    // edge.
    Transform* t = card(dim->transform(), "Card", {440, 760}, {0, 0})->transform();

    // One square texture shared by the stage's camera, which draws into it, and the view, which
    // shows it. The view is square too, so the model is not stretched; change both shapes
    // together.
    auto picture = RenderTexture::Create(PokemonInfoStage::kPicturePixels, PokemonInfoStage::kPicturePixels);
    auto* view = UI::Create<TextureWidget>("PokemonView", t, {260, 260}, {0, 240});
    view->texture = picture;
    c->ModelStage = modelStage(c, picture);

    c->pokemonName = label(t, "pokemonName", "", {400, 40}, {0, 85}, 28, kBrown);
    c->pokemonName->style.font = FontStyle::Bold;
    c->HPProgress = UI::Create<ProgressBar>("HPProgress", t, {300, 18}, {0, 52});
    c->HPProgress->backgroundColor = ui_style::kTrack;
    c->HPProgress->fillColor = kGreen;
    // The current value is right-aligned and ends at -10, the slash fills -10 to 10, and the total
    // is left-aligned from 10, so both numbers stay against the slash whatever their digits.
    c->currentHP = label(t, "currentHP", "", {80, 26}, {-50, 27}, 18, kBrown, TextAlign::MiddleRight);
    label(t, "HPSlash", "/", {20, 26}, {0, 27}, 18, kBrown);
    c->totalHP = label(t, "totalHP", "", {80, 26}, {50, 27}, 18, kBrown, TextAlign::MiddleLeft);
    // The rows step down by 26, from -3 to -159. A further row would land on -185, where the
    // power-up note is, so the note and the buttons would have to move down as well.
    c->Type = row(t, "Type", "Type", -3);
    c->Weight = row(t, "Weight", "Weight (kg)", -29);
    c->Height = row(t, "Height", "Height (m)", -55);
    c->CatchDate = row(t, "CatchDate", "Caught on", -81);
    c->catalyst = row(t, "catalyst", "Power-up catalyst", -107);
    c->user_catalyst = row(t, "user_catalyst", "Your catalyst", -133);
    c->user_beans = row(t, "user_beans", "Your candy", -159);
    // Why the power-up button is disabled, just above it.
    c->powerUpNote = label(t, "powerUpNote", "", {400, 18}, {0, -184}, 15, kRefusal);

    // The buttons form a grid: columns at -100 and 100 with 190 wide cells, and rows 62 apart with
    // 52 high cells, so the gaps are 10 both ways. The 390 wide button at the bottom spans both
    // columns.
    panelButton(t, "CandyButton", "Feed candy", {190, 52}, {-100, -222}, c, &Panel_::restoreEnergy,
           "UIPokemonInfoPanelController.restoreEnergy", kGreen);
    c->powerUpButton = panelButton(t, "PowerUpButton", "Power up", {190, 52}, {100, -222}, c, &Panel_::PowerUp,
                              "UIPokemonInfoPanelController.PowerUp");
    panelButton(t, "ReleaseButton", "Release", {190, 52}, {-100, -284}, c, &Panel_::RemovePokemon,
           "UIPokemonInfoPanelController.RemovePokemon", kGrey);
    auto* take = UI::Create<Toggle>("userTakeToggle", t, {190, 52}, {100, -284});
    take->text = "Take along";
    take->textStyle.size = 18;
    take->textStyle.color = kBrown;
    // An empty white box when off, a green tick in it when on.
    take->normalColor = {1, 1, 1, 1};
    take->hoverColor = {0.96f, 0.96f, 0.94f, 1};
    take->pressedColor = {0.88f, 0.88f, 0.85f, 1};
    take->checkColor = kGreen;
    take->onClick.Add(c, &Panel_::toggleUserTake, "UIPokemonInfoPanelController.toggleUserTake");
    c->userTakeToggle = take;
    // One place for the two ways out: close in the collection, back to the map after a capture.
    c->CloseButton = panelButton(t, "CloseButton", "Close", {390, 52}, {0, -346}, c, &Panel_::closePanel,
                            "UIPokemonInfoPanelController.closePanel", kGrey)
                         ->gameObject();
    // Both ways out are created active on the same rectangle and no choice between them is made
    // here, so the controller is given each one's object to switch.
    c->BackButton = panelButton(t, "BackButton", "Back to map", {390, 52}, {0, -346}, c, &Panel_::BackToMapScene,
                           "UIPokemonInfoPanelController.BackToMapScene")
                        ->gameObject();

    // Both confirmations hang from the panel's veil, not from the card, and so disappear with the
    // panel when it is switched off.
    c->ConfirmPowerUp = confirmation(dim->transform(), "ConfirmPowerUp", "Power up this cat?", c, &Panel_::confirmPowerUp,
                                     "UIPokemonInfoPanelController.confirmPowerUp", &Panel_::cancelPowerUp,
                                     "UIPokemonInfoPanelController.cancelPowerUp");
    c->ConfirmFreed = confirmation(dim->transform(), "ConfirmFreed", "Let this cat go? It leaves your collection.", c,
                                   &Panel_::yesConfirmFreed, "UIPokemonInfoPanelController.yesConfirmFreed",
                                   &Panel_::noConfirmFreed, "UIPokemonInfoPanelController.noConfirmFreed");

    // Clips are added in breed order, so the position in CatAudio is the breed number, 0 to 6.
    // Another breed needs this bound raised too.
    for (int breed = 0; breed < 7; ++breed) c->CatAudio.push_back(Resources::LoadClip(content::CryPath(breed)));
    c->actionButtonEFX = Resources::LoadClip("Sounds/UI_Open");
    c->ConfrimButtonEFX = Resources::LoadClip("Sounds/UI_Confirm");
    c->CancleButtonEfX = Resources::LoadClip("Sounds/UI_Cancel");

    // Switched off last, once the fields above are linked, so whoever activates the panel finds it
    // complete.
    root->SetActive(false);
    return root;
}

}  // namespace game
