#pragma once
// The avatar for a scene without pre-placed figures: the figure of the profile's gender is
// placed at the scene origin and the map's orbit camera follows it.
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "kits/mapkit/orbit_camera.h"

#include <string>

namespace game {

class SpawnPlayer : public engine::Component {
public:
    std::string BoyPrefab = "boy_character";
    std::string GirlPrefab = "girl_character";
    engine::Ref<mapkit::OrbitCamera> gesture;
    bool isBoy = true;
    engine::Ref<engine::Transform> target;  // the placed figure

    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) const override;
};

}  // namespace game
