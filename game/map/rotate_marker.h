#pragma once
// Spin and release of a supply point seen close up: a horizontal swipe turns the marker's top
// against the swipe; a fast one (more than 1 of the pointer axis in a frame) releases two or
// three balls and sometimes a candy, which fly to a row in front of the marker, and starts the
// point's cool-down.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

#include <array>
#include <string>

namespace game {

class TouchRange;

class RotateMarker : public engine::Component {
public:
    // Half the width of the landing row, in the items' parent's units.
    static constexpr float kRowHalfWidth = 1.5f;
    // Horizontal pointer movement in one frame above which a swipe releases.
    static constexpr float kReleaseAxis = 1;

    engine::Ref<engine::Rigidbody> rb;
    float torque = 1;
    bool canRotate = false;
    // Object templates: [0] a ball item, [1] a candy item.
    std::array<std::string, 2> supply;
    engine::Ref<engine::Transform> supplySpawner;
    engine::Ref<engine::Transform> supplyDownPosition;
    engine::Vector3 supplyScale{1, 1, 1};
    engine::Ref<TouchRange> touchRange;
    engine::Vector3 torques{0, 0, 0};
    engine::Vector3 RandomDownPosition{0, 0, 0};
    float minX = 0, maxX = 0;
    float h = 0;
    int addPokemonBallCount = 0;
    int addCloseCandyRange = 0;

    void Start() override;
    void Update() override;
    void spawnSupply();
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    engine::GameObject* dropItem(const std::string& templateName);
};

}  // namespace game
