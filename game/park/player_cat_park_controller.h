#pragma once
// The player in the cat park: a tap on a cat picks it (the camera flies up to it and the other
// cats step out of view), taps on its ears, head and paws pet it, swipes change its pose; the
// buttons let it go, open its detail panel, or go back to the map (sometimes behind an advert).
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"
#include "game/collection/ui_pokemon_info_panel_controller.h"
#include "game/park/cat_controller.h"
#include "game/park/spawn_cat.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

enum class SwipeDirection { None, Up, Right, Left, Down, Dropped };

class PlayerCatParkController : public engine::Component {
public:
    static constexpr const char* kMapScene = "MapScene";
    static constexpr float kFlightSeconds = 1.0f;
    // The close view: this far above and in front of the picked cat, looking down this much.
    static constexpr float kCloseHeight = 0.5f;
    static constexpr float kCloseDistance = 1.5f;
    static constexpr float kClosePitch = 13;
    // Which tags a touch reacts to.
    static constexpr const char* kEarTag = "Ear";
    static constexpr const char* kHeadTag = "Head";
    static constexpr const char* kLeftArmTag = "LeftArm";
    static constexpr const char* kRightArmTag = "RightArm";

    engine::Ref<SpawnCat> spawnCat;
    engine::Ref<UIPokemonInfoPanelController> infoPanel;
    engine::Ref<engine::Transform> mCamera;
    // Switches the indoor camera's own navigation (its CanMove) off while a cat is picked and on
    // after the flight back; empty for a camera that has none.
    std::function<void(bool)> CameraControl;
    engine::Ref<engine::GameObject> InfoButtons;
    std::shared_ptr<engine::AudioClip> actionButtonEFX, CancleButtonEfX, Cat1, Cat2, Cat3, CatZhua, Cathulu;
    float tSensitivity = 15;

    bool isChooseCat = false;
    engine::Ref<CatController> mainCatController;
    engine::Ref<engine::Animator> mainCatAnimator;
    engine::Vector3 StartPos{0, 0, 0};
    engine::Quaternion StartRotate{1, 0, 0, 0};
    engine::Vector3 cameraRotate{0, 0, 0};

    float swipe_Initial_X = 0, swipe_Initial_Y = 0, swipe_Final_X = 0, swipe_Final_Y = 0;
    int toucheCount = 0;
    float present_Input_X = 0, present_Input_Y = 0;
    float angle = 0;
    float swipe_Distance = 0;

    bool swipeUp = true, swipeDown = false, swipeRight = false, swipeLeft = false, getdown = false, downlie = false;

    // A drag of (dx, dy) screen pixels (y up) on a screen `screenWidth` wide: None while it is
    // not longer than screenWidth / sensitivity, Dropped when it fits no direction.
    static SwipeDirection Recognise(float dx, float dy, float screenWidth, float sensitivity);

    void Update() override;
    void backToFree();
    void showInfoPanel();
    void hideInfoPanel();
    void backtoMap();
    // The pose swipes change to, as the player sees it: one of the six flags' names.
    std::string PoseName() const;
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void trackSwipe();
    void applySwipe(SwipeDirection d);
    void pick(engine::GameObject* hit);
    void react(const std::string& tag);
    void standUp();
    void setPose(bool& flag);
    void setBool(const char* name, bool value);
    void trigger(const char* name);
    void animalEfx(const std::shared_ptr<engine::AudioClip>& clip) const;
    void uiEfx(const std::shared_ptr<engine::AudioClip>& clip) const;
    // The picked cat's whole-body tap box: it steps aside while the cat is picked, so a tap
    // reaches the ears, head and paws inside it.
    engine::Ref<engine::GameObject> pickedBox_;
};

}  // namespace game
