#include "game/map/rotate_marker.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/prefabs.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/tween/tween.h"
#include "game/core/game_data_manager.h"
#include "game/core/simple_supply_point.h"
#include "game/map/marker_timer.h"
#include "game/map/touch_range.h"

#include <cmath>
#include <optional>

namespace game {
namespace {
using engine::Input;

// Horizontal movement of the primary pointer this frame, in "Mouse X" units; nullopt while it
// is not held. The frame of the press counts as no movement: the pointer jumps there from
// wherever it was, which is no swipe.
std::optional<float> primaryPointerMovement() {
    // A held mouse button takes precedence over touches. Touch movement is scaled to the same
    // units, so kReleaseAxis fits both.
    if (Input::GetMouseButton(0)) return Input::GetMouseButtonDown(0) ? 0.0f : Input::GetAxis("Mouse X");
    // A finger on a touch screen does not move the mouse axes.
    for (const auto& t : Input::touches())
        if (t.fingerId == 0 && t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled)
            return t.phase == engine::TouchPhase::Began ? 0.0f : t.deltaPosition.x * Input::kMouseAxisSensitivity;
    return std::nullopt;
}
}  // namespace

void RotateMarker::Start() {
    if (!supplyDownPosition) return;
    RandomDownPosition = supplyDownPosition->localPosition;
    // A landing point at local x 2 gives a row from 0.5 to 3.5.
    minX = RandomDownPosition.x - kRowHalfWidth;
    maxX = RandomDownPosition.x + kRowHalfWidth;
}

void RotateMarker::Update() {
    if (!canRotate) return;
    if (auto movement = primaryPointerMovement()) {
        h = *movement;
        if (std::fabs(h) > kReleaseAxis) {
            // Cleared before spawning, so the next frame of the same swipe cannot release again.
            canRotate = false;
            spawnSupply();
        }
        engine::Log::Infof("h:{}", h);
    } else {
        h = 0;
    }
    // A swipe to the right with h 0.5 gives (0, -0.5, 0). With no pointer held the torque is zero
    // and the body keeps its own spin.
    torques = {0, -h, 0};
    if (rb) rb->AddTorque(torques * torque);
}

engine::GameObject* RotateMarker::dropItem(const std::string& templateName) {
    if (!supplySpawner || !supplyDownPosition) return nullptr;
    engine::GameObject* item = engine::Instantiate(templateName, supplySpawner->position());
    if (!item) return nullptr;
    // Items share the landing point's parent, because land() returns coordinates local to that
    // parent.
    item->transform()->SetParent(supplyDownPosition->parent(), true);
    return item;
}

void RotateMarker::spawnSupply() {
    // Upper bounds are exclusive: this draws 2 or 3 balls, and the next line gives a candy one
    // time in ten.
    addPokemonBallCount = engine::Random::Range(2, 4);
    addCloseCandyRange = engine::Random::Range(0, 10);
    auto* gdm = GameDataManager::Instance();
    auto land = [&] {
        float x = engine::Random::Range(minX, maxX);
        return engine::Vector3{x, RandomDownPosition.y, RandomDownPosition.z};
    };
    if (addCloseCandyRange == 0) {
        if (auto* candy = dropItem(supply[1])) {
            engine::Tween::LocalMove(candy->transform(), land(), 1);
            if (gdm) gdm->supplyList.emplace_back(candy);
        }
    }
    for (int i = 0; i < addPokemonBallCount; ++i) {
        auto* ball = dropItem(supply[0]);
        // A ball that cannot be built is skipped, and the others still drop.
        if (!ball) continue;
        engine::Vector3 to = land();
        engine::Tween::Scale(ball->transform(), supplyScale, 1);
        engine::Tween::LocalMove(ball->transform(), to, 1);
        if (gdm) gdm->supplyList.emplace_back(ball);
    }
    // Without a reach component the items are granted but no cool-down starts.
    if (!touchRange) return;
    // The cool-down is started under the point's object name.
    if (touchRange->markerTimer) touchRange->markerTimer->clickMarkMakeInactive(touchRange->gameObject()->name);
    if (auto* point = touchRange->GetComponent<SimpleSupplyPoint>(); point && gdm) gdm->setMarkerState(*point);
}

void RotateMarker::VisitFields(engine::FieldVisitor& v) const {
    v.Field("canRotate", canRotate);
    v.Field("h", h);
    v.Field("addPokemonBallCount", addPokemonBallCount);
    v.Field("addCloseCandyRange", addCloseCandyRange);
}

}  // namespace game
