/*
 * Turns direction keys into moves of the player's location. Each frame Update reads the axes, asks
 * CanWalk and paces the steps; step turns the input to the camera's heading and passes the new
 * place to the location source. Without a location source CanWalk is false, so Start looks for one
 * when none was set.
 */
#include "game/hud/desktop_walk.h"

#include "engine/core/fields.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/modal.h"
#include "game/core/game_data_manager.h"
#include "game/map/device_location_source.h"
#include "game/map/map_hud.h"
#include "kits/mapkit/map_config.h"

#include <glm/geometric.hpp>

namespace game {

bool DesktopWalk::HasDevicePosition(const DeviceLocationSource& source) {
    return !source.IsShowMap && !mapkit::Config().fixedLocation;
}

bool DesktopWalk::CanWalk() const {
    if (!location || !location->hasOrigin() || HasDevicePosition(*location)) return false;
    if (hud && (hud->IsCatch || hud->CurrentMapState != MapHud::MapState::OnMap)) return false;
    if (engine::Modal::Presented()) return false;
    const GameDataManager* data = GameDataManager::Instance();
    return !data || (!data->IsUseMagicBoots && !data->isCharacterStop && !data->IsUseLure);
}

void DesktopWalk::Start() {
    // The location source may be built after the display.
    if (!location) location = engine::FindObjectOfType<DeviceLocationSource>();
}

void DesktopWalk::Update() {
    const engine::Vector2 input{engine::Input::GetAxisRaw("Horizontal"), engine::Input::GetAxisRaw("Vertical")};
    if (!CanWalk() || glm::length(input) < 0.1f) {
        // Letting go of the keys or being blocked both end the press, so walking resumes with an
        // immediate step.
        held_ = false;
        return;
    }
    // A press steps at once, then every half second while it is held.
    if (held_) {
        sinceStep_ += engine::Time::deltaTime();
        if (sinceStep_ + 1e-4f < kStepSeconds) return;
        // Keeping the remainder holds the pace: a step taken at 0.52 s carries 0.02 s into the
        // next wait.
        sinceStep_ -= kStepSeconds;
    } else {
        held_ = true;
        sinceStep_ = 0;
    }
    step(input);
}

void DesktopWalk::step(engine::Vector2 input) {
    // Up is away from the camera, right is the camera's right, along the ground.
    engine::Vector3 forward{0, 0, 1}, right{1, 0, 0};
    if (engine::Camera* cam = engine::Camera::main()) {
        engine::Vector3 f = cam->transform()->forward();
        f.y = 0;
        // A camera looking straight down has no ground heading to normalise, so the world axes set
        // above stay in use.
        if (glm::length(f) > 1e-3f) {
            forward = glm::normalize(f);
            right = {forward.z, 0, -forward.x};
        }
    }
    engine::Vector3 d = right * input.x + forward * input.y;
    // Diagonal input (1, 1) has length 1.41 and is cut to 1, so no step exceeds 1.4 * 0.5 = 0.7; a
    // half-pushed stick keeps its shorter step.
    if (glm::length(d) > 1) d = glm::normalize(d);
    const engine::Vector3 at = location->ToScene(location->currentLocation()) + d * (kWalkingPace * kStepSeconds);
    if (location->MoveTo(location->ToGeo(at))) ++steps_;
}

void DesktopWalk::VisitFields(engine::FieldVisitor& v) const {
    v.Show("canWalk", CanWalk());
    v.Show("steps", steps_);
}

}  // namespace game
