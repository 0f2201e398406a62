/*
 * Moves the avatar over the map from three sources: location reports, random wander steps and
 * motion of the phone. Reports and wander steps go through OnLocationChanged and moveAvatar, which
 * credit the distance walked; motion steps run virtualMove and credit none. Both kinds of walk end
 * in rescheduleIdleCalls, which restarts the timers for standing, idling and wandering. isMoving
 * holds off the compass and the motion steps until the standing timer fires. The companion is made
 * from the profile's choice and runs after the avatar once enough travel has added up.
 */
#include "game/map/move_avatar_simple.h"

#include "engine/core/fields.h"
#include "engine/core/prefabs.h"
#include "engine/core/transform.h"
#include "engine/input/sensors.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/random/random.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "game/core/game_data_manager.h"
#include "game/map/player_controller.h"

namespace game {
using namespace engine;

namespace {
constexpr float kWalkSeconds = 0.5f;
// Counted from the end of a walk. isMoving stays true for this time too, so after a
// location-driven walk the compass takes over only a second after arrival.
constexpr float kStandAfterSeconds = 1;
constexpr float kCompanionTrigger = 6;  // scene units of avatar travel before the companion runs
constexpr float kCompanionSpeed = 10;   // units per second
constexpr float kGyroInterval = 0.1f;
// Compared with the vertical axis of the reading in both directions; smaller movements are
// ignored.
constexpr float kStepThreshold = 0.2f;  // g

// Null only while the application quits.
GameDataManager* gdm() { return GameDataManager::Instance(); }

// The distance rule takes coordinates as vectors: longitude in x, latitude in z.
Vector3 asLonLat(mapkit::GeoCoordinate c) {
    return {static_cast<float>(c.longitude), 0, static_cast<float>(c.latitude)};
}
}  // namespace

// The order matters: the figure is picked first, its PlayerController is read from it, and only
// then can spawnAnimals find the animalSpawner it needs. Without a data manager only the sensors
// are switched on.
void MoveAvatarSimple::Awake() {
    Sensors::gyro().setEnabled(true);
    Sensors::gyro().setUpdateInterval(kGyroInterval);
    Sensors::compass().setEnabled(true);
    GameDataManager* data = gdm();
    if (!data) return;
    isBoy = data->getUser().User_gender.get() == 0;
    if (boyCharacter && girlCharacter) avatarFigure = isBoy ? boyCharacter : girlCharacter;
    if (avatarFigure) playerController = avatarFigure->GetComponent<PlayerController>();
    if (locationManager) {
        originListener_ = locationManager->onOriginSet.Subscribe(this, &MoveAvatarSimple::OnOriginSet);
        locationListener_ = locationManager->onLocationChanged.Subscribe(this, &MoveAvatarSimple::OnLocationChanged);
    }
    if (avatarFigure) playerAnimator = avatarFigure->GetComponentInChildren<Animator>(true);
    Invoke(&MoveAvatarSimple::RandomMove, static_cast<float>(delayCall));
    Invoke(&MoveAvatarSimple::ChangeIdle, static_cast<float>(idlechange));
    // The first look for a wild animal comes after 10 seconds, then one every 60; InvokeSet
    // decides which of them may spawn.
    InvokeRepeating(&MoveAvatarSimple::InvokeSet, 10, 60);
    // Remembered before the first Update, so followCompanionChoice does not take the companion
    // made here for an outdated one and replace it.
    if (const kits::Text& chosen = data->getUser().UserTakePokemon.get()) companionUid_ = *chosen;
    spawnAnimals();
}

void MoveAvatarSimple::OnDestroy() {
    // The location manager may outlive this component, so both listeners are dropped before it
    // goes.
    originListener_.Unsubscribe();
    locationListener_.Unsubscribe();
}

void MoveAvatarSimple::Update() {
    followCompanionChoice();
    compassTurn();
    motionSensorStep();
}

// The take-along switch (or a release) may change the companion while the map is open: the
// new choice appears at the avatar's side, a cleared one leaves.
void MoveAvatarSimple::followCompanionChoice() {
    GameDataManager* data = gdm();
    if (!data) return;
    const kits::Text& chosen = data->getUser().UserTakePokemon.get();
    const std::string uid = chosen ? *chosen : std::string();
    if (uid == companionUid_) return;
    // Stored before the spawn is tried: if spawnAnimals refuses, the next frames see no change and
    // do not try and log again.
    companionUid_ = uid;
    // spawnAnimals does nothing while animalGo is set, so the old companion has to go first.
    destroyAnimals();
    spawnAnimals();
}

// Starts each frame from the figure's actual angle, while yVelocity carries the turning rate over
// from frame to frame. Only the figure turns; the avatar's own transform keeps its rotation.
// During a walk the facing belongs to move().
void MoveAvatarSimple::compassTurn() {
    if (isMoving || !avatarFigure) return;
    Transform* figure = avatarFigure->transform();
    yAngle = Mathf::SmoothDampAngle(figure->eulerAngles().y, Sensors::compass().magneticHeading(), yVelocity, smooth);
    figure->setRotation(Quat::Euler(0, yAngle, 0));
}

void MoveAvatarSimple::motionSensorStep() {
    if (!currentLocation || !locationManager || !avatarFigure) return;
    GameDataManager* data = gdm();
    if (!data || data->isCharacterStop || isMoving || data->IsUseMagicBoots) return;
    const Vector3 a = Sensors::gyro().userAcceleration();
    accelerationX = a.x;
    accelerationY = a.y;
    if (!(accelerationY < -kStepThreshold || accelerationY > kStepThreshold)) return;
    const Vector3 forward = avatarFigure->transform()->forward();
    const Vector3 from = locationManager->ToScene(*currentLocation);
    const Vector3 to = transform()->localPosition + forward * accelerationY * speed;
    if (to == from) return;
    // Set to the destination before the walk begins, so a following step or wander is measured
    // from where this one will end.
    currentLocation = locationManager->ToGeo(to);
    startWalking(from, to);
    StartCoroutine(virtualMove(transform()->position(), to, kWalkSeconds));
}

// The figure walks, and the companion's way counts it: far enough, and the companion follows.
void MoveAvatarSimple::startWalking(const Vector3& from, const Vector3& to) {
    if (playerAnimator) playerAnimator->SetInteger("aniKind", 2);
    // The limit must be exceeded, not just reached: with steps of 3 units the sum goes 3, 6, 9 and
    // the third step sends the companion off, while one wander step of 20 does so at once.
    dogmovement += Vec3::Distance(from, to);
    if (animalGo && dogmovement > kCompanionTrigger) {
        dogmovement = 0;
        // The handle lets destroyAnimals stop this run while it is still waiting to set off.
        follow_ = StartCoroutine(AnimalFollowPlayer(to));
    }
}

// Places the avatar without a walk, so no distance is credited. The frame number is kept for
// OnLocationChanged, which treats a report in this same frame as part of the placement.
void MoveAvatarSimple::OnOriginSet(mapkit::GeoCoordinate c) {
    if (!locationManager) return;
    const Vector3 at = locationManager->ToScene(c);
    currentLocation = locationManager->ToGeo(at);
    transform()->setPosition(locationManager->ToScene(c, 0));
    originFrame_ = Time::frameCount();
    companionToItsSpot();
}

// The avatar was placed, not walked: the companion appears beside it rather than running in
// from where the scene made it.
void MoveAvatarSimple::companionToItsSpot() {
    Transform* spawner = playerController ? playerController->animalSpawner.get() : nullptr;
    if (!animalGo || !spawner) return;
    // A run still under way would pull the companion off the spot it is about to be given.
    Tween::KillTweensOf(animalGo->transform());
    animalGo->transform()->setPosition(spawner->position());
}

void MoveAvatarSimple::OnLocationChanged(mapkit::GeoCoordinate c) {
    if (!locationManager) return;
    const Vector3 target = locationManager->ToScene(c, 0);
    currentLocation = locationManager->ToGeo(locationManager->ToScene(c));
    Vector3 start = transform()->position();
    // Never placed yet: appear at the target rather than walk in from the origin. A reloaded
    // map announces where the player stands right after the origin: that is no walk either, or
    // every return to the map would count the way from the origin again.
    const bool placed = start == Vector3{0, 0, 0} || originFrame_ == Time::frameCount();
    // With equal ends moveAvatar still restarts the animation and the idle timers, but the walk
    // has no length and adds nothing to dogmovement.
    if (placed) start = target;
    moveAvatar(start, target);
    if (placed) {
        // Set before the companion is placed, so a spawner that moves along with the avatar is
        // read at its new position.
        transform()->setPosition(target);
        companionToItsSpot();
    }
}

// Credits the whole way when the walk starts, not as it is covered. The scene points are turned
// back into coordinates first because the distance is taken between longitudes and latitudes, not
// in scene units.
void MoveAvatarSimple::moveAvatar(Vector3 lastPosition, Vector3 currentPosition) {
    if (GameDataManager* data = gdm(); data && locationManager) {
        distance = static_cast<float>(GameDataManager::DistanceBetweenPointsD(
            asLonLat(locationManager->ToGeo(lastPosition)), asLonLat(locationManager->ToGeo(currentPosition))));
        data->moveDistance += distance;
        data->UpdateUserTakePokemonDate();
    }
    startWalking(lastPosition, currentPosition);
    StartCoroutine(move(lastPosition, currentPosition, kWalkSeconds));
}

// Walks overlap (a report during a walk starts another): whichever ends last sets the clock, so
// the calls pending from an earlier end go first.
void MoveAvatarSimple::rescheduleIdleCalls() {
    CancelInvoke(&MoveAvatarSimple::ChangeIdle);
    CancelInvoke(&MoveAvatarSimple::stopPlayerAnimator);
    CancelInvoke(&MoveAvatarSimple::RandomMove);
    // With the default values an undisturbed avatar stands after 1 second, idles after 10 and
    // wanders after 30. The wander step is itself a walk that ends here, which keeps the cycle
    // going.
    Invoke(&MoveAvatarSimple::RandomMove, static_cast<float>(delayCall));
    Invoke(&MoveAvatarSimple::ChangeIdle, static_cast<float>(idlechange));
    Invoke(&MoveAvatarSimple::stopPlayerAnimator, kStandAfterSeconds);
}

Coroutine MoveAvatarSimple::move(Vector3 lastPosition, Vector3 currentPosition, float time) {
    CancelInvoke(&MoveAvatarSimple::ChangeIdle);
    // A stop left over from an earlier walk would clear isMoving and show the figure standing in
    // the middle of this one.
    CancelInvoke(&MoveAvatarSimple::stopPlayerAnimator);
    CancelInvoke(&MoveAvatarSimple::RandomMove);
    isMoving = true;
    // Held as a Ref because the figure is used again after each wait, by which time it may be
    // gone.
    Ref<Transform> figure = avatarFigure ? avatarFigure->transform() : nullptr;
    // A walk of no length keeps the facing.
    const Vector3 along = currentPosition - lastPosition;
    const Quaternion facing = along == Vector3{0, 0, 0} ? (figure ? figure->rotation() : Quat::Identity())
                                                         : Quat::LookRotation(along);
    float elapsed = 0;
    // The body runs at least once, and time must be above zero because it divides. With frames of
    // 0.125 s and a 0.5 s walk, the avatar is drawn at 0, 25, 50 and 75 percent of the way.
    do {
        transform()->setPosition(Vec3::Lerp(lastPosition, currentPosition, elapsed / time));
        // Blends from the rotation already reached, not from the one at the start, so the figure
        // has turned most of the way well before the walk ends.
        if (figure) figure->setRotation(Quat::Lerp(figure->rotation(), facing, elapsed / time));
        elapsed += Time::deltaTime();
        co_await EndOfFrame{};
    } while (elapsed < time);
    // The last frame of the loop stops one frame short; arrive where the location is.
    transform()->setPosition(currentPosition);
    if (figure) figure->setRotation(facing);
    rescheduleIdleCalls();
}

// The walk of a motion step. Unlike move() it leaves the facing and isMoving alone, so the compass
// goes on turning the figure meanwhile.
Coroutine MoveAvatarSimple::virtualMove(Vector3 lastPosition, Vector3 currentPosition, float time) {
    CancelInvoke(&MoveAvatarSimple::ChangeIdle);
    CancelInvoke(&MoveAvatarSimple::stopPlayerAnimator);
    CancelInvoke(&MoveAvatarSimple::RandomMove);
    float elapsed = 0;
    do {
        transform()->setPosition(Vec3::Lerp(lastPosition, currentPosition, elapsed / time));
        elapsed += Time::deltaTime();
        co_await EndOfFrame{};
    } while (elapsed < time);
    transform()->setPosition(currentPosition);
    rescheduleIdleCalls();
}

// Takes one step of 20 units along a scene axis, picked at random. It is handed on as if the
// location source had reported it, so wandering counts as distance walked. While the character is
// held still it returns without setting a new timer; the end of the next walk sets one.
void MoveAvatarSimple::RandomMove() {
    GameDataManager* data = gdm();
    if (!currentLocation || !locationManager || !data || data->isCharacterStop) return;
    const Vector3 from = locationManager->ToScene(*currentLocation);
    const Vector3 steps[] = {updir, downdir, leftdir, rightdir};
    const Vector3 to = from + steps[Random::Range(0, 4)];
    if (to == from) return;
    currentLocation = locationManager->ToGeo(to);
    OnLocationChanged(*currentLocation);
}

void MoveAvatarSimple::stopPlayerAnimator() {
    // Clearing this lets compassTurn and motionSensorStep act again.
    isMoving = false;
    if (playerAnimator) playerAnimator->SetInteger("aniKind", 1);
}

void MoveAvatarSimple::ChangeIdle() {
    // The upper bound is exclusive, so this gives 4 or 5, the two idle animations.
    if (playerAnimator) playerAnimator->SetInteger("aniKind", Random::Range(4, 6));
    if (AnimalAnimator) AnimalAnimator->SetInteger("puppystate", 2);
}

// Makes at most one companion and leaves an existing one alone. The template id is used directly
// as index: with three templates, 0 to 2 are accepted and anything else is logged and gives no
// companion.
void MoveAvatarSimple::spawnAnimals() {
    GameDataManager* data = gdm();
    if (!data || !data->getUserTakePokemon() || animalGo) return;
    const auto& chosen = data->getUserTakePokemon();
    const int id = chosen->id.get();
    if (id < 0 || id >= static_cast<int>(AnimalPrefabs.size())) {
        Log::Errorf("MoveAvatarSimple: no companion template for id {} (0..{})", id,
                    static_cast<int>(AnimalPrefabs.size()) - 1);
        return;
    }
    Transform* spawner = playerController ? playerController->animalSpawner.get() : nullptr;
    if (!spawner) {
        Log::Warning("MoveAvatarSimple: the figure has no animalSpawner; no companion");
        return;
    }
    animalGo = Instantiate(AnimalPrefabs[static_cast<size_t>(id)], spawner->position(), Quat::Identity());
    AnimalAnimator = animalGo ? animalGo->GetComponentInChildren<Animator>(true) : nullptr;
}

void MoveAvatarSimple::destroyAnimals() {
    // A run still waiting to start would otherwise wake up after the change and drive the new
    // companion to the old one's errand.
    StopCoroutine(follow_);
    if (animalGo) {
        // The tweens act on this transform, so they end before its object is destroyed.
        Tween::KillTweensOf(animalGo->transform());
        Destroy(animalGo.get());
    }
    animalGo = nullptr;
    AnimalAnimator = nullptr;
}

Coroutine MoveAvatarSimple::AnimalFollowPlayer(Vector3 currentPosition) {
    // The change to standing left from the previous run would otherwise stop the running animation
    // during this one.
    CancelInvoke(&MoveAvatarSimple::changeAnimalAnimator);
    co_await WaitForSeconds{animalWait};
    // Looked up only after the wait, since the companion may have gone meanwhile. With the default
    // wait of 1 second the 0.5 s walk is over by then, so the spawner is read where the avatar has
    // arrived.
    Transform* spawner = playerController ? playerController->animalSpawner.get() : nullptr;
    if (!animalGo || !spawner) co_return;
    if (AnimalAnimator) AnimalAnimator->SetInteger("puppystate", 1);
    Transform* animal = animalGo->transform();
    Tween::LookAt(animal, currentPosition, 1, AxisConstraint::Y).SetAutoKill(true);
    Ref<MoveAvatarSimple> self = this;
    // The speed is fixed rather than the duration: 20 units take 2 seconds. The goal is read once,
    // so the companion does not track an avatar that moves on during the run.
    Tween::Move(animal, spawner->position(), kCompanionSpeed)
        .SetSpeedBased()
        .SetEase(Ease::Linear)
        .SetAutoKill(true)
        .OnComplete([self] {
            if (self) self->AnimalMoveComplete();
        });
}

// The running animation goes on for a second after arrival; a new run starting in that time
// cancels the change.
void MoveAvatarSimple::AnimalMoveComplete() { Invoke(&MoveAvatarSimple::changeAnimalAnimator, 1); }

void MoveAvatarSimple::changeAnimalAnimator() {
    if (AnimalAnimator) AnimalAnimator->SetInteger("puppystate", 0);
}

void MoveAvatarSimple::VisitFields(FieldVisitor& v) const {
    v.Field("isBoy", isBoy);
    v.Field("isMoving", isMoving);
    // Seven decimals of a degree of latitude are about a centimetre on the ground.
    v.Show("currentLocation", currentLocation ? fmt::format("{:.7f},{:.7f}", currentLocation->latitude,
                                                             currentLocation->longitude)
                                               : std::string("none"));
    v.Field("accelerationX", accelerationX);
    v.Field("accelerationY", accelerationY);
    v.Field("yAngle", yAngle);
    v.Field("dogmovement", dogmovement);
    v.Field("distance", distance);
    v.Show("animalGo", animalGo ? animalGo->name : std::string("none"));
    v.Field("AddAnimalNumber", AddAnimalNumber);
    v.Field("SpawnNumber", SpawnNumber);
    v.Field("haspokemon", haspokemon);
    v.Field("rangeid", rangeid);
    v.Field("tempPos", tempPos);
    v.Show("PokemonPrefab", PokemonPrefab ? PokemonPrefab->name : std::string("none"));
}

}  // namespace game
