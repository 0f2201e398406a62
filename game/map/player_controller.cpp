/*
 * Turns taps into actions on the map and in the close-up view of a supply point. On the map the
 * tag of the object hit decides between opening a point, starting an encounter, playing an ad or
 * marking the ground. Opening a point holds the avatar, hides the other points in reach and flies
 * the second camera in; closing it collects the remaining items and undoes these steps. The
 * trigger callbacks keep supplyTrans, the list of points to hide and show. The display is looked
 * up on demand and may be null, so its users check it.
 */
#include "game/map/player_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/fields.h"
#include "engine/core/prefabs.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/ads/analytics_manager.h"
#include "game/ads/mobile_ads_manager.h"
#include "game/avatar/character.h"
#include "game/core/game_data_manager.h"
#include "game/core/simple_supply_point.h"
#include "game/map/map_hud.h"
#include "game/map/marker_timer.h"
#include "game/map/rotate_marker.h"
#include "game/map/simple_animal.h"
#include "game/map/supply_camera_controller.h"
#include "game/map/supply_destroy.h"
#include "game/map/touch_range.h"
#include "kits/ads/video_ads.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {
namespace {
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

void logClick(const char* what) { AnalyticsManager::LogEvent("event", {{"Click Event", what}}); }

// A null camera counts as a miss. When this returns true the collider is set, so callers use it
// without a further test.
bool castFrom(engine::Camera* cam, engine::Vector2 screen, engine::RaycastHit& hit) {
    return cam && engine::Physics::Raycast(cam->ScreenPointToRay(screen), hit) && hit.collider;
}
}  // namespace

MapHud* PlayerController::hud() {
    // The display may be built after the figure; look again until it is there.
    if (!uiMapController) {
        // Both directions are linked here, and a failed search stores null, so the next call
        // searches again.
        uiMapController = MapHud::Find();
        if (uiMapController) uiMapController->playercontrol = this;
    }
    return uiMapController.get();
}

void PlayerController::Start() {
    if (SupplyCam && !cameraController) cameraController = SupplyCam->GetComponent<SupplyCameraController>();
    // hud() links back only when it has just found the display itself; this covers one already
    // assigned in the scene.
    if (MapHud* h = hud()) h->playercontrol = this;
}

void PlayerController::Update() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    const engine::Vector2 screen = engine::Input::mousePosition();
    // A main camera means the map is showing. changeCamera switches MainCam off for the close-up,
    // and from then on taps go to the supply camera.
    if (engine::Camera* main = engine::Camera::main()) tapOnMap(main, screen);
    else if (SupplyCam && SupplyCam->activeInHierarchy()) tapInCloseUp(screen);
}

void PlayerController::tapOnMap(engine::Camera* mainCamera, engine::Vector2 screen) {
    if (engine::UI::IsPointerOverWidget(screen)) return;
    GameDataManager* data = GameDataManager::Instance();
    if (data && data->IsUseLure) return;
    // A missing display does not block the tap; the handlers deal with that case themselves.
    if (MapHud* h = hud(); h && (h->IsCatch || h->CurrentMapState != MapHud::MapState::OnMap)) return;

    engine::RaycastHit hit;
    if (!castFrom(mainCamera, screen, hit)) return;
    GameObject* o = hit.collider->gameObject();
    // Only the nearest hit counts and the tags exclude each other; an object with none of them
    // ignores the tap.
    if (o->CompareTag("Markers1")) tapSupplyPoint(o);
    else if (o->CompareTag("Pokemon")) tapAnimal(o);
    else if (o->CompareTag("RewardBox")) tapRewardBox(o);
    else if (o->CompareTag("Land")) tapLand(hit);
}

void PlayerController::tryLater(const std::string& text) {
    if (MapHud* h = hud()) h->showTryLater(text);
}

void PlayerController::tapSupplyPoint(GameObject* hit) {
    TouchRange* range = hit->GetComponentInParent<TouchRange>();
    if (!range) return;
    // Reach is tested before the cool-down, so a distant point that is also cooling down reports
    // the distance.
    if (!range->clickAble) return tryLater(kTooFar);
    // A point without a cool-down is always ready.
    if (range->markerTimer && !range->markerTimer->isAcive) return tryLater(kTryLater);
    // Checked before anything changes: otherwise the avatar would be held and the other points
    // hidden with no view to close again.
    if (!range->markerPart1 || !range->markerPart2 || !MainCam || !SupplyCam) return;
    // Holds back wander and motion steps while the view is open; changeCameraBack releases it.
    if (GameDataManager* data = GameDataManager::Instance()) data->isCharacterStop = true;
    range->pauseMarkerAnimation();
    changeCamera(range->markerPart1.get(), range->markerPart2.get(), range);
    if (range->rotateMarker) range->rotateMarker->canRotate = true;
    hideSupplys(range->gameObject());
    logClick("Click Markers");
}

void PlayerController::tapAnimal(GameObject* hit) {
    TouchRange* range = hit->GetComponentInParent<TouchRange>();
    if (!range || !range->clickAble) return tryLater(kTooFar);
    GameDataManager* data = GameDataManager::Instance();
    MapHud* h = hud();
    // Without the display no encounter can open, so the animal stays as it is.
    if (!data || !h) return;
    // Tested before the records are touched, so without a ball the animal stays on the map and can
    // be tapped again.
    if (data->getUser().User_pokemonball <= 0) {
        h->showNoMorePokemonBall();
        return;
    }
    // Looked up with find, so a parent whose name is no key adds no empty record.
    if (Transform* parent = range->transform()->parent()) {
        if (auto it = data->pokemon.find(parent->gameObject()->name); it != data->pokemon.end())
            it->second.markerType = MarkerType::NONE;
    }
    // The spawner's own animals are keyed by their spawn time, which the parent's name misses.
    if (auto* animal = range->GetComponent<SimpleAnimal>()) animal->MarkRecordNone();
    logClick("Click Pokemon");
    // Set before the encounter opens, so the chosen animal is already in place when EnterCatch
    // runs.
    data->setCurrentPokemonInfo(range->pokemonInfo);
    h->EnterCatch(range->gameObject());
}

// Prefers a rewarded video, then an interstitial. With neither ready it only requests an
// interstitial and the box stays for a later tap.
void PlayerController::tapRewardBox(GameObject* hit) {
    TouchRange* range = hit->GetComponentInParent<TouchRange>();
    if (!range || !range->clickAble) return tryLater(kTooFar);
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    if (!ads) return;
    if (ads->IsRewardedVideoReady()) {
        engine::Destroy(hit);
        // The result can arrive after this component has gone, so the callback holds a Ref and
        // tests it. Only a video watched to the end brings the reward.
        engine::Ref<PlayerController> self(this);
        kits::ads::ShowOptions options;
        options.resultCallback = [self](kits::ads::ShowResult result) {
            if (result != kits::ads::ShowResult::Finished || !self) return;
            if (MapHud* h = self->hud()) h->VideoRewardEnd();
        };
        kits::ads::VideoAds::Show(MobileAdsManager::kRewardedVideoPlacement, std::move(options));
    } else if (ads->IsInterstitialReady()) {
        // Subscribed before the ad is shown so that its closing cannot be missed; RewardedEnd
        // drops the subscription again.
        rewardedEnd_ = ads->InterstitialClosed.Subscribe(this, &PlayerController::RewardedEnd);
        ads->ShowInterstitial();
    } else {
        ads->RequestInterstitial();
    }
}

void PlayerController::tapLand(const engine::RaycastHit& hit) {
    mouseTempPos = hit.point;
    if (!clickParticle) return;
    Transform* marker = clickParticle->transform();
    // Keeps the marker at its own height: a hit at (12, 0.4, -7) with the marker at height 1 puts
    // it at (12, 1, -7).
    mouseTempPos.y = marker->position().y;
    marker->setPosition(mouseTempPos);
    clickParticle->Play();
}

void PlayerController::tapInCloseUp(engine::Vector2 screen) {
    // The display stays up over the close-up view: a tap on its widgets is theirs alone.
    if (engine::UI::IsPointerOverWidget(screen)) return;
    engine::RaycastHit hit;
    if (!castFrom(SupplyCam ? SupplyCam->GetComponent<engine::Camera>() : nullptr, screen, hit)) return;
    GameObject* o = hit.collider->gameObject();
    // The close button ends the view and takes whatever is left; a tap on a single item collects
    // just that one.
    if (o->CompareTag("supplyclose")) closeSupplyPoint(o);
    else if (o->CompareTag("supplyPokemonBall") || o->CompareTag("supplyCloseCandy")) addSupply(o);
}

void PlayerController::closeSupplyPoint(GameObject* closeButton) {
    // Runs before the view closes. The test for an empty list matters because addallSupply posts a
    // ball count even when it is zero.
    if (GameDataManager* data = GameDataManager::Instance(); data && !data->supplyList.empty()) addallSupply();
    changeCameraBack();
    if (Transform* parent = closeButton->transform()->parent()) {
        if (auto* range = parent->gameObject()->GetComponent<TouchRange>(); range && range->animator) {
            // onCameraMoveComplete switched the animator off, so it is turned on again before it
            // gets its new state.
            range->animator->setEnabled(true);
            range->animator->SetInteger("supplyBuildingTag", 3);
        }
    }
    closeButton->SetActive(false);
    showSupplys();
}

// Starts the supply camera at the main camera's position and rotation, so the switch does not show
// as a jump, then flies it to part1 while the controller has part2 as its target. Returns without
// any change if a camera or part1 is missing.
void PlayerController::changeCamera(Transform* part1, Transform* part2, TouchRange* touchRange) {
    if (!MainCam || !SupplyCam || !part1) return;
    // Remembered so that changeCameraBack can end the spin of this very point.
    opened_ = touchRange;
    Transform* cam = SupplyCam->transform();
    cam->setPosition(MainCam->transform()->position());
    cam->setRotation(MainCam->transform()->rotation());
    if (cameraController) {
        cameraController->target = part2;
        cameraController->setEnabled(true);
    }
    MainCam->SetActive(false);
    SupplyCam->SetActive(true);
    engine::Ref<PlayerController> self(this);
    // The point may disappear during the flight; the Ref then yields null and onCameraMoveComplete
    // does nothing.
    engine::Ref<TouchRange> range(touchRange);
    engine::Tween::Move(cam, part1->position(), kFlyInSeconds).OnComplete([self, range] {
        if (self) self->onCameraMoveComplete(range.get());
    });
}

void PlayerController::onCameraMoveComplete(TouchRange* touchRange) {
    if (!touchRange) return;
    if (touchRange->animator) touchRange->animator->setEnabled(false);
    // Shown only now, so the view cannot be closed by its button while the camera is still flying
    // in.
    if (touchRange->closeButton) touchRange->closeButton->SetActive(true);
}

void PlayerController::changeCameraBack() {
    // Closing the view ends its hold on the avatar and on the point's spin: a later swipe
    // elsewhere must not release the items of a point opened and closed unspun.
    if (GameDataManager* data = GameDataManager::Instance()) data->isCharacterStop = false;
    if (opened_ && opened_->rotateMarker) opened_->rotateMarker->canRotate = false;
    opened_ = nullptr;
    // Switched off before the flight home, so the controller does not steer the camera against the
    // tweens.
    if (cameraController) cameraController->setEnabled(false);
    if (!MainCam || !SupplyCam) return;
    Transform* cam = SupplyCam->transform();
    Transform* home = MainCam->transform();
    engine::Tween::Move(cam, home->position(), kFlyBackMoveSeconds);
    engine::Ref<PlayerController> self(this);
    // The main camera returns when the turn ends, whatever the state of the move. Changing either
    // duration therefore decides whether the camera is already home at the switch.
    engine::Tween::Rotate(cam, home->eulerAngles(), kFlyBackTurnSeconds, engine::RotateMode::FastBeyond360)
        .OnComplete([self] {
            if (self) self->openMainCamera();
        });
}

void PlayerController::openMainCamera() {
    if (MainCam) MainCam->SetActive(true);
    if (SupplyCam) SupplyCam->SetActive(false);
}

// Compares names, not objects, so points that share the opened point's name stay visible as well.
// With null it hides every point in the list.
void PlayerController::hideSupplys(GameObject* obj) {
    for (auto& t : supplyTrans)
        if (t && (!obj || t->gameObject()->name != obj->name)) t->gameObject()->SetActive(false);
}

void PlayerController::showSupplys() {
    for (auto& t : supplyTrans)
        if (t && !t->gameObject()->activeSelf()) t->gameObject()->SetActive(true);
}

// Collects one tapped item. An object without SupplyDestroy, or of a type other than candy or
// ball, is left where it is.
void PlayerController::addSupply(GameObject* obj) {
    SupplyDestroy* item = obj ? obj->GetComponent<SupplyDestroy>() : nullptr;
    if (!item) {
        engine::Log::Info("supplyDestroy == null");
        return;
    }
    MapHud* h = hud();
    if (item->supplyType == SupplyType::CANDY) {
        if (h) h->addItemCloseCandy("+1");
    } else if (item->supplyType == SupplyType::BALL) {
        if (h) h->addPokemonBallItem("+1");
    } else {
        return;
    }
    item->DestoryPrefab();
}

void PlayerController::addallSupply() {
    GameDataManager* data = GameDataManager::Instance();
    if (!data) return;
    int balls = 0, candies = 0;
    auto& list = data->supplyList;
    // Counts first and posts one sum per type afterwards: ball, candy, ball gives +1 candy and +2
    // balls. The front is read afresh each round because DestoryPrefab changes the list.
    while (!list.empty()) {
        GameObject* o = list.front().get();
        SupplyDestroy* item = o ? o->GetComponent<SupplyDestroy>() : nullptr;
        if (item) {
            candies += item->supplyType == SupplyType::CANDY;
            balls += item->supplyType == SupplyType::BALL;
            item->DestoryPrefab();
        }
        // DestoryPrefab drops its item; anything else at the front (gone, or not an item) goes
        // here, so the loop always ends.
        if (!list.empty() && list.front().get() == o) list.erase(list.begin());
    }
    MapHud* h = hud();
    if (!h) return;
    if (candies > 0) h->addItemCloseCandy(fmt::format("+{}", candies));
    h->addPokemonBallItem(fmt::format("+{}", balls));
}

void PlayerController::RewardedEnd() {
    // One closed interstitial pays once; the next ad subscribes anew.
    rewardedEnd_.Unsubscribe();
    if (MapHud* h = hud()) h->VideoRewardEnd();
}

// Uses the parent's position when there is one, and the figure's own otherwise.
Vector3 PlayerController::GetStartPos() const {
    Transform* parent = transform()->parent();
    return parent ? parent->position() : transform()->position();
}

// Without a clone the result is the zero vector, which a caller cannot tell from a clone standing
// at the origin.
Vector3 PlayerController::GetPlayerPos() const {
    return ClonePlayer ? ClonePlayer->transform()->position() : Vector3{0, 0, 0};
}

void PlayerController::StartMagicBoots() {
    GameDataManager* data = GameDataManager::Instance();
    // Gender 0 is the boy, as in MoveAvatarSimple::Awake; without a data manager the boy is used
    // too.
    const bool girl = data && data->getUser().User_gender != 0;
    GameObject* copy = engine::Instantiate(engine::Resources::Load(girl ? "girl_character" : "boy_character"),
                                           {0, 0, 0}, {1, 0, 0, 0});
    if (!copy) return;
    ClonePlayer = copy;
    copy->AddComponent<Character>();  // the figure left behind wears the stored outfit too
    copy->transform()->localPosition = transform()->position();
    copy->transform()->localScale = Vector3{ClonePlayerScale};
}

void PlayerController::StopMagicBoots() {
    if (ClonePlayer) engine::Destroy(ClonePlayer.get());
    // Cleared so that GetPlayerPos falls back to its value for no clone.
    ClonePlayer = nullptr;
}

void PlayerController::changeMarkerColor(GameObject* obj) {
    // Kept for the scene's buttons; the point's look is the cool-down's to change.
    if (obj) (void)obj->GetComponentInParent<SimpleSupplyPoint>();
}

void PlayerController::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    Transform* t = other->transform();
    // A point already in the list is not added again, so repeated enter events leave one entry for
    // it.
    if (std::any_of(supplyTrans.begin(), supplyTrans.end(), [t](const auto& r) { return r.get() == t; })) return;
    // Only a collider whose own object carries a TouchRange counts as a point; one on a parent is
    // not looked for.
    if (other->gameObject()->GetComponent<TouchRange>()) supplyTrans.emplace_back(t);
}

void PlayerController::OnTriggerExit(engine::Collider* other) {
    if (!other) return;
    Transform* t = other->transform();
    // Removes by identity and does nothing if the collider was never listed. Entries whose point
    // has gone stay in the list, which is why hideSupplys and showSupplys test each one for null.
    std::erase_if(supplyTrans, [t](const auto& r) { return r.get() == t; });
}

void PlayerController::VisitFields(engine::FieldVisitor& v) const {
    v.Show("animalSpawner", animalSpawner ? animalSpawner->gameObject()->name : std::string());
    v.Show("MainCam", MainCam ? MainCam->name : std::string());
    v.Show("SupplyCam", SupplyCam ? SupplyCam->name : std::string());
    // Shows only how many points are in reach, not which ones.
    v.Show("supplyTrans", supplyTrans.size());
    v.Field("mouseTempPos", mouseTempPos);
    v.Show("ClonePlayer", ClonePlayer ? ClonePlayer->name : std::string());
}

}  // namespace game
