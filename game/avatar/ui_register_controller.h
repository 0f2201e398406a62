#pragma once
// The registration screen: the player picks the boy or the girl on a small stage, dresses the
// figure category by category, types a nickname, confirms, and the profile keeps the outfit,
// the gender, the name and the start date before the map loads. States: choosing (overview
// camera, both figures, tips), dressing (the chosen figure's close-up camera and the dress
// panel), confirming (the confirmation card over the dressing view), done.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/text_input.h"
#include "game/avatar/character.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
}

namespace game {

// The registration scene's name and the paths of its widgets (the script's `register` taps them).
inline constexpr const char* kRegisterScene = "RegisterScene";
inline constexpr const char* kRegisterRoot = "RegisterUIRoot";
inline constexpr const char* kRegisterTips = "RegisterUIRoot/TipsObject";
inline constexpr const char* kRegisterSelect = "RegisterUIRoot/selectButton";
inline constexpr const char* kRegisterBack = "RegisterUIRoot/backButton";
inline constexpr const char* kRegisterConfirm = "RegisterUIRoot/confirmButton";
inline constexpr const char* kRegisterNickname = "RegisterUIRoot/dressPanel/nickname";
inline constexpr const char* kRegisterYes = "RegisterUIRoot/setEndPanel/Card/yesSubmitButton";

class UIRegisterController : public engine::Component {
public:
    engine::Ref<engine::Camera> mCamera, BoyCamera, GirlCamera;
    engine::Ref<engine::GameObject> boy, girl;
    engine::Ref<engine::Light> boy_light, girl_light;
    float HighLight = 4;
    float lowlight = 1;

    engine::Ref<engine::GameObject> selectButton, backButton, confirmButton, dressPanel, setEndPanel;
    engine::Ref<engine::TextInput> nickname;
    engine::Ref<engine::Button> yesSubmitButton;
    engine::Ref<engine::Label> confirmText;  // the confirmation card's line with the name
    engine::Ref<engine::Transform> selectFrame;
    std::vector<engine::Ref<engine::GameObject>> bottomSelectIcons;
    engine::Ref<engine::GameObject> TipsObject;
    engine::Ref<engine::GameObject> title;  // the choosing view's question, out of the close-ups' way
    std::vector<engine::Ref<engine::GameObject>> tips;
    // Way-points of the close-up cameras' moves, one list per category.
    std::array<std::vector<engine::Vector3>, 6> boyPath, girlPath;

    std::shared_ptr<engine::AudioClip> BGM, ConfrimButtonEFX, CancleButtonEfX, actionButtonEFX;

    bool isSelectCharacter = true;
    bool isBoy = true;
    engine::Ref<engine::GameObject> gameObj;
    engine::Ref<Character> character;
    engine::Ref<engine::Animator> animator;
    SelectDressEnum dressenum = SelectDressEnum::hair;
    engine::Ref<engine::Camera> currentCamera;
    engine::Vector3 boyCameraDefaultPos{0, 0, 0}, girlCameraDefaultPos{0, 0, 0};
    engine::Vector3 boyCameraDefaultEulr{0, 0, 0}, girlCameraDefaultEulr{0, 0, 0};
    engine::Vector2 selectFramePos{0, 0};
    engine::Vector3 characterDefaultRotate{0, 180, 0};

    void Start() override;
    void Update() override;

    void onSelectButtonClick();
    void onBackButtonClick();
    void onSetEndButtonClick();
    void yesSetEnd();
    void noSetEnd();
    void ChoiseDress(engine::Transform* currentTrans, const std::string& spritename);
    void netxDress();
    void prevDress();
    void backCamera();
    void TipsClick();
    void hairNext() { step(DressKind::hair, false); }
    void hairBack() { step(DressKind::hair, true); }
    void faceNext() { step(DressKind::eyes, false); }
    void faceBack() { step(DressKind::eyes, true); }
    void glassNext() { step(DressKind::glass, false); }
    void glassBack() { step(DressKind::glass, true); }
    void coatNext() { step(DressKind::upbody, false); }
    void coatBack() { step(DressKind::upbody, true); }
    void pantsNext() { step(DressKind::downbody, false); }
    void pantsBack() { step(DressKind::downbody, true); }
    void shoseNext() { step(DressKind::shoe, false); }
    void shoseBack() { step(DressKind::shoe, true); }

    // The state the screen is in, for dumps and the script: "Choosing", "Dressing", "Confirming".
    std::string state() const;
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    bool isInputNotEmpty() const;
    void showSelectButton();
    void choose(bool boyChosen);
    void ChangeIdle(int aniKind);
    void resetCharacterState();
    void CurrentCameraMove(const std::vector<engine::Vector3>& path);
    void step(DressKind kind, bool backward);
    void play(const std::shared_ptr<engine::AudioClip>& clip);
    bool tipsShowing() const;
    void refreshCategoryName();
    Character* characterOf(const engine::Ref<engine::GameObject>& figure) const;
};

// Today's local date as the profile keeps it: day/month/year without leading zeros (5/3/2024).
std::string RegistrationDateText();

}  // namespace game
