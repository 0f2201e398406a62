/*
 * Takes the player through three states: choosing a figure, dressing it and confirming the name.
 * The state is not stored on its own but follows from isSelectCharacter and from whether the
 * confirmation panel is active. Entering the dressing sets the character, animator and camera that
 * the later steps work on, and the back button returns to the choice. isBoy selects between the
 * paired figures, lights, cameras and paths throughout. Confirming saves the outfit and the name
 * before the map is loaded.
 */
#include "game/avatar/ui_register_controller.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/wall_clock.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/ambience/sound_manager.h"
#include "game/core/widget_refs.h"

#include <fmt/format.h>

namespace game {
using namespace engine;

// Day first and without leading zeros: day 7 of month 3 begins "7/3/".
std::string RegistrationDateText() {
    const LocalDate d = WallClock::Local();
    return fmt::format("{}/{}/{}", d.day, d.month, d.year);
}

namespace {
// Starts from the light's present intensity, so a change of choice halfway through a fade doesn't
// jump.
void setLight(const Ref<Light>& light, float to, float seconds) {
    if (Light* l = light.get())
        Tween::Float(l, l->intensity, to, seconds).SetEase(Ease::Linear);
}
}  // namespace

// Without a SoundManager the screen works on in silence.
void UIRegisterController::play(const std::shared_ptr<AudioClip>& clip) {
    if (SoundManager* sm = SoundManager::instance.get()) sm->playUIEfx(clip, true);
}

Character* UIRegisterController::characterOf(const Ref<GameObject>& figure) const {
    return figure ? figure->GetComponent<Character>() : nullptr;
}

void UIRegisterController::Start() {
    if (boy_light) boy_light->intensity = lowlight;
    if (girl_light) girl_light->intensity = lowlight;
    // The camera poses must be recorded before any path moves the cameras; backCamera and
    // onBackButtonClick return to them.
    if (BoyCamera) {
        boyCameraDefaultPos = BoyCamera->transform()->position();
        boyCameraDefaultEulr = BoyCamera->transform()->eulerAngles();
    }
    if (GirlCamera) {
        girlCameraDefaultPos = GirlCamera->transform()->position();
        girlCameraDefaultEulr = GirlCamera->transform()->eulerAngles();
    }
    // The frame's place at the start is taken as the hair button's: onSelectButtonClick puts it
    // back there when it resets the category to hair.
    if (selectFrame) selectFramePos = selectFrame->gameObject()->GetComponent<RectTransform>()->anchoredPosition();
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayBGM(BGM);
}

bool UIRegisterController::tipsShowing() const { return TipsObject && TipsObject->activeSelf(); }

void UIRegisterController::Update() {
    // Figures can be picked only while choosing; during the dressing a press on one must not
    // change isBoy.
    if (!isSelectCharacter || !Input::GetMouseButtonDown(0)) return;
    Camera* cam = mCamera.get();
    if (!cam || !cam->enabled()) return;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) return;
    // While the tips are open, a tap that reaches a figure behind them chooses nothing.
    if (tipsShowing()) return;
    GameObject* o = hit.collider ? hit.collider->gameObject() : nullptr;
    if (!o) return;
    // The match is by name, so the collider must sit on an object named like the figure; a hit on
    // a differently named child is ignored.
    if (boy && o->name == boy->name) choose(true);
    else if (girl && o->name == girl->name) choose(false);
}

void UIRegisterController::choose(bool boyChosen) {
    play(ConfrimButtonEFX);
    isBoy = boyChosen;
    // The chosen figure's light rises over one second while the other falls in half that time.
    setLight(isBoy ? boy_light : girl_light, HighLight, 1);
    setLight(isBoy ? girl_light : boy_light, lowlight, 0.5f);
    showSelectButton();
}

// Back and confirm belong to the dressing, so a choice leaves only "Select" on offer.
void UIRegisterController::showSelectButton() {
    SetShown(selectButton, true);
    SetShown(backButton, false);
    SetShown(confirmButton, false);
}

// Does nothing until a figure has been selected, since the animator is set by onSelectButtonClick.
void UIRegisterController::ChangeIdle(int aniKind) {
    if (Animator* a = animator.get()) a->SetInteger("aniKind", aniKind);
}

void UIRegisterController::onSelectButtonClick() {
    play(ConfrimButtonEFX);
    if (tipsShowing()) SetShown(TipsObject, false);
    isSelectCharacter = false;
    SetShown(selectButton, false);
    SetShown(title, false);
    if (selectFrame) selectFrame->gameObject()->GetComponent<RectTransform>()->setAnchoredPosition(selectFramePos);
    // Set before the refresh, which reads it to decide which icon to show.
    dressenum = SelectDressEnum::hair;
    refreshCategoryName();
    const Ref<GameObject>& chosen = isBoy ? boy : girl;
    const Ref<GameObject>& other = isBoy ? girl : boy;
    // The figure and its animator are replaced on each selection, so later steps, the save and
    // ChangeIdle act on the figure chosen last.
    character = characterOf(chosen);
    animator = chosen ? chosen->GetComponentInChildren<Animator>() : nullptr;
    SetShown(chosen, true);
    SetShown(other, false);
    if (Light* l = (isBoy ? boy_light : girl_light).get()) l->gameObject()->SetActive(true);
    if (Light* l = (isBoy ? girl_light : boy_light).get()) l->gameObject()->SetActive(false);
    if (mCamera) mCamera->setEnabled(false);
    currentCamera = isBoy ? BoyCamera : GirlCamera;
    if (currentCamera) currentCamera->setEnabled(true);
    // Lets the player turn the figure by dragging; onBackButtonClick takes this away again.
    if (character) character->isDressCharacter = true;
    SetShown(backButton, true);
    SetShown(confirmButton, true);
    SetShown(dressPanel, true);
    ChangeIdle(1);
}

void UIRegisterController::refreshCategoryName() {
    // The category's value serves as the position, so the icons must be in SelectDressEnum order:
    // for coat, value 3, only the icon at index 3 shows.
    const auto row = static_cast<size_t>(dressenum);
    for (size_t i = 0; i < bottomSelectIcons.size(); ++i) SetShown(bottomSelectIcons[i], i == row);
}

// The pressed object's own name picks the category, not the string argument, so button names must
// match those in kDressCategories.
void UIRegisterController::ChoiseDress(Transform* currentTrans, const std::string&) {
    play(ConfrimButtonEFX);
    if (!currentTrans) return;
    if (selectFrame)
        if (auto* rt = currentTrans->gameObject()->GetComponent<RectTransform>())
            selectFrame->gameObject()->GetComponent<RectTransform>()->setAnchoredPosition(rt->anchoredPosition());
    const std::string& name = currentTrans->gameObject()->name;
    for (const DressCategory& row : kDressCategories) {
        if (name != row.buttonName) continue;
        dressenum = row.category;
        refreshCategoryName();
        // Paths are indexed by category, not by slot: the face path is at 1, although the eyes
        // slot it dresses is 4.
        CurrentCameraMove((isBoy ? boyPath : girlPath)[static_cast<size_t>(row.category)]);
        return;
    }
}

void UIRegisterController::CurrentCameraMove(const std::vector<Vector3>& path) {
    Camera* cam = currentCamera.get();
    if (!cam || path.empty()) return;
    PathOptions options;
    options.type = PathType::CatmullRom;
    options.resolution = 10;
    // An earlier move may still be running; left alone, both would pull at the same camera.
    Tween::KillTweensOf(cam->transform());
    Tween::Path(cam->transform(), path, 1, options);
}

void UIRegisterController::step(DressKind kind, bool backward) {
    if (Character* c = character.get()) c->ChangeDress(kind, backward);
}

void UIRegisterController::netxDress() {
    play(ConfrimButtonEFX);
    // The table's rows are in category order, so the category is also the row. The row then gives
    // the slot: pants, row 4, steps downbody.
    step(kDressCategories[static_cast<size_t>(dressenum)].kind, false);
}

void UIRegisterController::prevDress() {
    play(ConfrimButtonEFX);
    step(kDressCategories[static_cast<size_t>(dressenum)].kind, true);
}

// Returns only the camera to its recorded pose; the dressing goes on with the same figure and
// category.
void UIRegisterController::backCamera() {
    play(ConfrimButtonEFX);
    Camera* cam = (isBoy ? BoyCamera : GirlCamera).get();
    if (!cam) return;
    Tween::KillTweensOf(cam->transform());
    Tween::Move(cam->transform(), isBoy ? boyCameraDefaultPos : girlCameraDefaultPos, 1);
    Tween::Rotate(cam->transform(), isBoy ? boyCameraDefaultEulr : girlCameraDefaultEulr, 1, RotateMode::FastBeyond360);
}

// Undoes the turning done by dragging, for both figures, since either may have been dressed
// earlier.
void UIRegisterController::resetCharacterState() {
    for (const Ref<GameObject>* f : {&boy, &girl})
        if (*f) (*f)->transform()->setEulerAngles(characterDefaultRotate);
}

void UIRegisterController::onBackButtonClick() {
    play(CancleButtonEfX);
    play(ConfrimButtonEFX);
    SetShown(boy, true);
    SetShown(girl, true);
    if (boy_light) boy_light->gameObject()->SetActive(true);
    if (girl_light) girl_light->gameObject()->SetActive(true);
    SetShown(selectButton, true);
    SetShown(title, true);
    SetShown(backButton, false);
    SetShown(confirmButton, false);
    SetShown(dressPanel, false);
    resetCharacterState();
    for (const Ref<Camera>* c : {&BoyCamera, &GirlCamera}) {
        if (!*c) continue;
        // Must come before the positions are reset below, or a running move would carry the camera
        // away again.
        Tween::KillTweensOf((*c)->transform());
        (*c)->setEnabled(false);
    }
    if (BoyCamera) BoyCamera->transform()->setPosition(boyCameraDefaultPos);
    if (GirlCamera) GirlCamera->transform()->setPosition(girlCameraDefaultPos);
    if (mCamera) mCamera->setEnabled(true);
    isSelectCharacter = true;
    // Also ends a drag in progress, because the figure's Update checks this flag.
    if (character) character->isDressCharacter = false;
    ChangeIdle(0);
    SetShown(TipsObject, true);
    // The tips start again from the first page, whichever one was open before.
    for (size_t i = 0; i < tips.size(); ++i) SetShown(tips[i], i == 0);
}

bool UIRegisterController::isInputNotEmpty() const { return nickname && !nickname->text().empty(); }

void UIRegisterController::onSetEndButtonClick() {
    play(ConfrimButtonEFX);
    // Decided each time the panel opens, from the text in the field at that moment.
    if (yesSubmitButton) yesSubmitButton->interactable = isInputNotEmpty();
    // The name is shown as the player typed it: a label draws text, never markup.
    SetLabelText(confirmText, isInputNotEmpty() ? fmt::format("Start as \"{}\"?", nickname->text())
                                                : std::string("Type a nickname first."));
    SetShown(setEndPanel, true);
}

void UIRegisterController::noSetEnd() {
    play(CancleButtonEfX);
    SetShown(setEndPanel, false);
}

void UIRegisterController::yesSetEnd() {
    // The button is disabled without a name; a press that still arrives stores nothing.
    if (!isInputNotEmpty()) return;
    play(ConfrimButtonEFX);
    SetShown(setEndPanel, false);
    // Stores 0 for the boy and 1 for the girl. This must come before the map loads: it marks the
    // profile as registered, without which RegistrationGate would send the player back here.
    if (Character* c = character.get()) c->SaveCurrentDresses(isBoy ? 0 : 1, nickname->text(), RegistrationDateText());
    SceneManager::LoadScene("MapScene");
}

// Each press moves one page on. With three tips, the first two presses show the next page and the
// third finds none left and closes the whole panel; a press with no page active closes it too.
void UIRegisterController::TipsClick() {
    bool hidOne = false;
    for (size_t i = 0; i < tips.size(); ++i) {
        if (!tips[i] || !tips[i]->activeSelf()) continue;
        tips[i]->SetActive(false);
        if (i + 1 < tips.size()) {
            SetShown(tips[i + 1], true);
            hidOne = true;
        }
        // Without the break, the loop would reach the page just shown and hide it in the same
        // press.
        break;
    }
    if (!hidOne) SetShown(TipsObject, false);
}

// The panel is tested first because it opens on top of the dressing, where isSelectCharacter is
// already false. The register command compares these exact words, so changing one here would stall
// it.
std::string UIRegisterController::state() const {
    if (setEndPanel && setEndPanel->activeSelf()) return "Confirming";
    return isSelectCharacter ? "Choosing" : "Dressing";
}

void UIRegisterController::VisitFields(FieldVisitor& v) const {
    v.Show("state", state());
    v.Field("isBoy", isBoy);
    v.Field("isSelectCharacter", isSelectCharacter);
    v.Field("dressenum", dressenum, [](SelectDressEnum e) { return std::string(kDressCategories[static_cast<size_t>(e)].caption); });
    v.Show("nickname", nickname ? nickname->text() : std::string());
    v.Field("HighLight", HighLight);
    v.Field("lowlight", lowlight);
}

}  // namespace game
