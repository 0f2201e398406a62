#pragma once
// The player's avatar on the street map. Movement: follows the positions the location source
// reports (a 0.5 s walk to each), turns to the compass while standing, takes small steps when
// the phone is moved, wanders when left alone, drives the figure's animations and keeps the
// chosen companion trotting after it. Spawning: a repeating look places one wild animal at a
// time near the avatar on a slowing schedule, recorded in the run's `pokemon` dictionary.
// Movement lives in move_avatar_simple.cpp, the spawner in move_avatar_spawner.cpp.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/sched/coroutine.h"
#include "kits/mapkit/features/geo.h"
#include "kits/mapkit/location_manager.h"
#include "kits/mapkit/map_tiles.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class PlayerController;

class MoveAvatarSimple : public engine::Component {
public:
    static constexpr float demo_WASDspeed = 20;

    // --- movement (scene references first) ---
    engine::Ref<mapkit::LocationManager> locationManager;
    engine::Ref<engine::GameObject> boyCharacter, girlCharacter;
    engine::Ref<engine::GameObject> avatarFigure;
    std::vector<std::string> AnimalPrefabs;  // companion templates, index = template id
    int delayCall = 30;                      // seconds idle before a wander step
    int idlechange = 10;                     // seconds idle before an idle animation
    float smooth = 0.3f;                     // compass turn smoothing, seconds
    float speed = 10;                        // scale of a motion-sensor step
    bool isBoy = true;
    engine::Ref<engine::Animator> playerAnimator;  // "aniKind": 1 stand, 2 walk, 4/5 idle
    bool isMoving = false;
    std::optional<mapkit::GeoCoordinate> currentLocation;
    engine::Ref<PlayerController> playerController;
    float accelerationX = 0, accelerationY = 0;
    engine::Ref<engine::GameObject> animalGo;
    engine::Ref<engine::Animator> AnimalAnimator;  // "puppystate": 0 stand, 1 run, 2 idle
    float animalWait = 1;                          // seconds before the companion sets off
    float yAngle = 0, yVelocity = 0;
    float dogmovement = 0;
    engine::Vector3 updir{0, 0, demo_WASDspeed}, downdir{0, 0, -demo_WASDspeed};
    engine::Vector3 leftdir{-demo_WASDspeed, 0, 0}, rightdir{demo_WASDspeed, 0, 0};
    float distance = 0;  // metres walked by the last location-driven move

    // --- spawner ---
    engine::Ref<mapkit::MapTiles> map;  // its `Animals` are the wild-animal templates
    int AddAnimalNumber = 0;
    int SpawnNumber = 1;
    bool haspokemon = false;
    engine::Vector3 tempPos{0, 0, 0};
    engine::Ref<engine::GameObject> PokemonPrefab;
    int rangeid = 0;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) const override;

    void OnOriginSet(mapkit::GeoCoordinate c);
    void OnLocationChanged(mapkit::GeoCoordinate c);
    void moveAvatar(engine::Vector3 lastPosition, engine::Vector3 currentPosition);
    void RandomMove();
    void stopPlayerAnimator();
    void ChangeIdle();
    void spawnAnimals();
    void destroyAnimals();
    void AnimalMoveComplete();
    void changeAnimalAnimator();

    void InvokeSet();
    void MeAndPokemonDistance();
    engine::GameObject* createAnimals(const std::vector<std::string>& Animals, engine::Vector3 pos);

private:
    void startWalking(const engine::Vector3& from, const engine::Vector3& to);
    engine::Coroutine move(engine::Vector3 lastPosition, engine::Vector3 currentPosition, float time);
    engine::Coroutine virtualMove(engine::Vector3 lastPosition, engine::Vector3 currentPosition, float time);
    engine::Coroutine AnimalFollowPlayer(engine::Vector3 currentPosition);
    void compassTurn();
    void motionSensorStep();
    void rescheduleIdleCalls();
    void followCompanionChoice();
    void companionToItsSpot();
    std::string companionUid_;  // the profile's choice the companion was made for
    engine::CoroutineHandle follow_;
    engine::Subscription originListener_, locationListener_;
    long originFrame_ = -1;  // frame of the last origin-set
};

}  // namespace game
