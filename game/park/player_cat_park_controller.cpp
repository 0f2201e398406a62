/*
 * Runs the cat park's touch play: each frame it feeds the pointer to the swipe tracker, then turns
 * a new press into a raycast that picks a cat or pets the picked one. pick() and backToFree() are
 * a pair: what the first saves, hides or disables, the second restores. The pose is held in six
 * flags of which setPose() leaves one true, and applySwipe() moves between them while mirroring
 * each step into the animator's bools. toucheCount carries one drag across frames: 0 waits for a
 * press, 1 measures, -1 ignores the rest of the drag.
 */
#include "game/park/player_cat_park_controller.h"

#include "engine/core/fields.h"
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/ads/mobile_ads_manager.h"
#include "game/ambience/sound_manager.h"
#include "game/core/game_data_manager.h"
#include "kits/ads/video_ads.h"

#include <cmath>

namespace game {
using engine::Input;
using engine::Vector3;

SwipeDirection PlayerCatParkController::Recognise(float dx, float dy, float screenWidth, float sensitivity) {
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The comparison is written negated so that a NaN sensitivity is refused along with zero and
    // negatives. On a screen 1080 wide with sensitivity 15 the limit is 72 pixels: a drag of
    // exactly 72 is still None.
    if (!(sensitivity > 0) || distance <= screenWidth / sensitivity) return SwipeDirection::None;
    // A straight up or down drag has no finite slope: it counts as steeper than any diagonal.
    const float slope = dx != 0 ? dy / dx : (dy > 0 ? INFINITY : -INFINITY);
    // A slope of exactly 1 or -1 is neither steep nor flat, so a drag of (100, 100) ends as
    // Dropped. (-100, 150) has slope -1.5 and counts as Up, because steep drags are told apart by
    // the sign of dy alone.
    const bool steep = slope > 1 || slope < -1;
    const bool flat = slope > -1 && slope < 1;
    if (dy > 0 && steep) return SwipeDirection::Up;
    if (dx > 0 && flat) return SwipeDirection::Right;
    if (dx < 0 && flat) return SwipeDirection::Left;
    if (dy < 0 && steep) return SwipeDirection::Down;
    return SwipeDirection::Dropped;
}

void PlayerCatParkController::Update() {
    // Must run before the press check below, since a drag also needs the frames in which the
    // button is held or released. It also runs before pick(), so the press that picks a cat is not
    // seen as the start of a swipe.
    if (isChooseCat) trackSwipe();
    if (!Input::GetMouseButtonDown(0)) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam || engine::UI::IsPointerOverWidget()) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit) || !hit.collider) return;
    engine::GameObject* touched = hit.collider->gameObject();
    // After a pick the code falls through to react() with the tag "Pokemon", which matches no body
    // part; as the pose has just been reset to standing, nothing is played.
    if (touched->tag() == "Pokemon" && !isChooseCat) pick(touched);
    // The tap that picks a cat is passed on too.
    if (isChooseCat && mainCatAnimator) react(touched->tag());
}

void PlayerCatParkController::pick(engine::GameObject* hit) {
    isChooseCat = true;
    if (CameraControl) CameraControl(false);
    if (mCamera) {
        // Saved before the tweens start moving the camera, because backToFree() flies back to
        // these values.
        StartPos = mCamera->position();
        StartRotate = mCamera->rotation();
        const Vector3 e = mCamera->eulerAngles();
        // Only the pitch changes; yaw and roll stay as they were. The close view assumes the
        // camera looks along +z: a cat at (1, 0, 2) puts it at (1, 0.5, 0.5).
        cameraRotate = {kClosePitch, e.y, e.z};
        const Vector3 o = hit->transform()->position();
        const Vector3 close{o.x, o.y + kCloseHeight, o.z - kCloseDistance};
        engine::PathOptions path;
        path.type = engine::PathType::CatmullRom;
        path.resolution = 10;
        engine::Tween::Path(mCamera.get(), {close}, kFlightSeconds, path).SetAutoKill(false);
        engine::Tween::Rotate(mCamera.get(), cameraRotate, kFlightSeconds, engine::RotateMode::Fast).SetAutoKill(false);
    }
    const engine::Transform* parent = hit->transform()->parent();
    // The conditional yields a vector by value, so a missing spawnCat gives an empty loop and the
    // loop walks a copy of the list.
    for (const auto& cat : spawnCat ? spawnCat->catList : std::vector<engine::Ref<engine::GameObject>>{}) {
        if (!cat) continue;
        // The tapped collider sits on a child of the cat, so the cat is recognised by the name of
        // that child's parent.
        if (parent && cat->name == parent->gameObject()->name) {
            mainCatController = hit->GetComponentInParent<CatController>();
            // Without a controller the animator is cleared as well, which turns setBool() and
            // trigger() into no-ops instead of driving the previous cat.
            mainCatAnimator = mainCatController ? mainCatController->animator : engine::Ref<engine::Animator>();
            if (mainCatController) mainCatController->moveToTarget();
            if (InfoButtons) InfoButtons->SetActive(true);
        } else {
            cat->SetActive(false);
        }
    }
    // The pose belongs to the cat in hand: a newly picked cat starts standing, whatever pose
    // the one before it was let go in.
    standUp();
    // Remembered only when there was a collider to disable, so backToFree() re-enables just what
    // was switched off here.
    if (auto* box = hit->GetComponent<engine::Collider>()) {
        box->setEnabled(false);
        pickedBox_ = hit;
    }
}

void PlayerCatParkController::react(const std::string& tag) {
    if (tag == kEarTag) {
        animalEfx(Cat2);
        trigger("ear");
    } else if (tag == kHeadTag) {
        animalEfx(Cat1);
        trigger("head");
    } else if (tag == kLeftArmTag) {
        animalEfx(Cat2);
        trigger("lefthand");
    } else if (tag == kRightArmTag) {
        // The paw sound belongs to the standing pose, but the animation is triggered in every
        // pose.
        if (swipeUp) animalEfx(CatZhua);
        trigger("righthand");
    }
    // Comes on top of the part's own sound: an ear tapped while the cat lies down plays Cat2 and
    // then Cathulu. It does not depend on the tag.
    if (downlie) animalEfx(Cathulu);
}

void PlayerCatParkController::trackSwipe() {
    const engine::Vector2 at = Input::mousePosition();
    if (Input::GetMouseButtonDown(0) && toucheCount == 0) {
        // Start and end begin equal, so the first frame measures a distance of 0 and cannot be
        // taken for a swipe.
        swipe_Initial_X = swipe_Final_X = at.x;
        swipe_Initial_Y = swipe_Final_Y = at.y;
        toucheCount = 1;
    } else if (toucheCount == 1) {
        swipe_Final_X = at.x;
        swipe_Final_Y = at.y;
    }
    if (toucheCount == 1) {
        present_Input_X = swipe_Final_X - swipe_Initial_X;
        present_Input_Y = swipe_Final_Y - swipe_Initial_Y;
        angle = present_Input_X != 0 ? present_Input_Y / present_Input_X : 0;
        swipe_Distance = std::sqrt(present_Input_X * present_Input_X + present_Input_Y * present_Input_Y);
        // Checked every frame against the starting point, so a swipe takes effect as soon as it is
        // long enough, without waiting for the release.
        const SwipeDirection d =
            Recognise(present_Input_X, present_Input_Y, static_cast<float>(engine::Screen::width()), tSensitivity);
        // Back to 0 while the button is still down: nothing more is measured until a new press, as
        // only a press starts tracking.
        if (d == SwipeDirection::Dropped) toucheCount = 0;
        else if (d != SwipeDirection::None) {
            applySwipe(d);
            // Locks the rest of this drag, so one drag changes the pose at most once however far
            // it goes on.
            toucheCount = -1;
        }
    }
    // Done last, so the position in the release frame still counts towards the swipe.
    if (Input::GetMouseButtonUp(0)) toucheCount = 0;
}

void PlayerCatParkController::applySwipe(SwipeDirection d) {
    // Indexed by the enum's value, so the entries must keep the order of SwipeDirection, with
    // blanks for None and Dropped.
    static constexpr const char* kLines[] = {"", "Swipe Up", "Swipe Right", "Swipe Left", "Swipe Down", ""};
    engine::Log::Info(kLines[static_cast<int>(d)]);
    using D = SwipeDirection;
    // The flags exclude each other but the animator's bools stack up. Down, Down, Right from
    // standing sets "sitdown", "getdown" and "downlie" in turn, all still true at the end; three
    // swipes Up then clear "downlie", "getdown" and "sitdown" in that order. A swipe with no
    // branch for the current pose changes nothing.
    if (swipeUp) {
        if (d == D::Up) {
            // A jump is a one-off trigger: the pose stays standing.
            trigger("jumpt");
            animalEfx(CatZhua);
        } else if (d == D::Down) {
            setPose(swipeDown);
            setBool("sitdown", true);
            animalEfx(Cat3);
        } else if (d == D::Right) {
            setPose(swipeRight);
            setBool("lieright", true);
            animalEfx(Cat3);
        } else if (d == D::Left) {
            setPose(swipeLeft);
            setBool("lieleft", true);
            animalEfx(Cat3);
        }
    } else if (swipeDown) {
        if (d == D::Up) {
            setPose(swipeUp);
            setBool("sitdown", false);
            animalEfx(Cat3);
        } else if (d == D::Down) {
            setPose(getdown);
            setBool("getdown", true);
            animalEfx(Cat3);
        }
    } else if (swipeRight) {
        if (d == D::Left) {
            setPose(swipeUp);
            setBool("lieright", false);
            animalEfx(Cat3);
        }
    } else if (swipeLeft) {
        if (d == D::Right) {
            setPose(swipeUp);
            setBool("lieleft", false);
            animalEfx(Cat3);
        }
    } else if (getdown) {
        if (d == D::Up) {
            setPose(swipeDown);
            setBool("sitdown", true);
            setBool("getdown", false);
            animalEfx(Cat2);
        } else if (d == D::Right || d == D::Left) {
            setPose(downlie);
            setBool("downlie", true);
            animalEfx(Cat3);
        }
    } else if (downlie) {
        if (d == D::Up) {
            setPose(getdown);
            setBool("getdown", true);
            setBool("downlie", false);
            animalEfx(Cat2);
        }
    }
}

void PlayerCatParkController::setPose(bool& flag) {
    // Everything is cleared first because `flag` refers to one of these same members; the other
    // way round would erase the new pose.
    swipeUp = swipeDown = swipeRight = swipeLeft = getdown = downlie = false;
    flag = true;
}

void PlayerCatParkController::standUp() {
    // Resets only the flags and the swipe tracking. The animator's bools are cleared by
    // backToFree().
    setPose(swipeUp);
    toucheCount = 0;
}

void PlayerCatParkController::backToFree() {
    if (!isChooseCat) return;
    isChooseCat = false;
    // Has to come before the animator is dropped on the next line, since setBool() does nothing
    // without one.
    for (const char* b : {"sitdown", "lieleft", "lieright", "stay", "getdown", "downlie"}) setBool(b, false);
    mainCatAnimator = nullptr;
    if (mainCatController) mainCatController->RestartCatAI();
    if (pickedBox_)
        if (auto* box = pickedBox_->GetComponent<engine::Collider>()) box->setEnabled(true);
    pickedBox_ = nullptr;
    if (mCamera) {
        // The callback holds its own copy of the function and not this controller, so it does not
        // depend on the controller still existing when the flight ends.
        auto canMove = CameraControl;
        engine::Tween::Move(mCamera.get(), StartPos, kFlightSeconds).SetAutoKill(false).OnComplete([canMove] {
            if (canMove) canMove(true);
        });
        engine::Tween::Rotate(mCamera.get(), engine::Quat::ToEuler(StartRotate), kFlightSeconds, engine::RotateMode::Fast)
            .SetAutoKill(false);
    }
    if (InfoButtons) InfoButtons->SetActive(false);
    if (spawnCat)
        for (const auto& cat : spawnCat->catList)
            if (cat) cat->SetActive(true);
    uiEfx(CancleButtonEfX);
}

void PlayerCatParkController::showInfoPanel() {
    uiEfx(actionButtonEFX);
    if (!infoPanel || !mainCatController) return;
    // An empty key means there is no record to show; the panel then stays as it is, though the
    // button sound has already played.
    const std::string key = GameDataManager::getItemKey(mainCatController->Cat_id);
    if (key.empty()) return;
    infoPanel->InitPokemonInfoUI(GDEpokemonDataData(key));
    infoPanel->gameObject()->SetActive(true);
}

void PlayerCatParkController::hideInfoPanel() {
    uiEfx(CancleButtonEfX);
    if (infoPanel) infoPanel->gameObject()->SetActive(false);
}

void PlayerCatParkController::backtoMap() {
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    GameDataManager* data = GameDataManager::Instance();
    // A failed draw or a video that is not ready falls through to the interstitial, and from there
    // to a plain scene change. CanShowAds() governs both kinds of advert.
    if (engine::Random::Range(0, 3) == 0 && ads && ads->IsVideoReady() && data && data->CanShowAds()) {
        // The result is ignored, so a skipped or failed video leads to the map just like a
        // finished one.
        kits::ads::VideoAds::Show(MobileAdsManager::kVideoPlacement,
                                  {[](kits::ads::ShowResult) { engine::SceneManager::LoadScene(kMapScene); }});
        return;
    }
    if (ads && ads->IsInterstitialReady() && data && data->CanShowAds()) {
        ads->ShowInterstitialAds(kMapScene);
        return;
    }
    // Asks for an interstitial for a later visit; this one goes to the map without waiting for it.
    if (ads && !ads->IsInterstitialReady()) ads->RequestInterstitial();
    engine::SceneManager::LoadScene(kMapScene);
}

std::string PlayerCatParkController::PoseName() const {
    if (swipeDown) return "seated";
    if (swipeRight) return "lying right";
    if (swipeLeft) return "lying left";
    if (getdown) return "crouching";
    if (downlie) return "lying down";
    return "standing";
}

void PlayerCatParkController::setBool(const char* name, bool value) {
    if (mainCatAnimator) mainCatAnimator->SetBool(name, value);
}

void PlayerCatParkController::trigger(const char* name) {
    if (mainCatAnimator) mainCatAnimator->SetTrigger(name);
}

void PlayerCatParkController::animalEfx(const std::shared_ptr<engine::AudioClip>& clip) const {
    if (clip && SoundManager::instance) SoundManager::instance->playAnimalEfx(clip);
}

void PlayerCatParkController::uiEfx(const std::shared_ptr<engine::AudioClip>& clip) const {
    if (clip && SoundManager::instance) SoundManager::instance->playUIEfx(clip, false);
}

void PlayerCatParkController::VisitFields(engine::FieldVisitor& v) const {
    v.Field("isChooseCat", isChooseCat);
    // mainCatController keeps pointing at the last cat after it is let go, so isChooseCat decides
    // whether its id or -1 is shown.
    v.Show("cat", mainCatController && isChooseCat ? mainCatController->Cat_id : -1);
    v.Show("pose", PoseName());
    v.Field("toucheCount", toucheCount);
    v.Field("swipeUp", swipeUp);
    v.Field("swipeDown", swipeDown);
    v.Field("swipeRight", swipeRight);
    v.Field("swipeLeft", swipeLeft);
    v.Field("getdown", getdown);
    v.Field("downlie", downlie);
}

}  // namespace game
