#pragma once
// Turns the encounter camera with the phone's gyroscope, so that moving the phone moves the
// view; roll is removed after every turn.
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace game {

class AnimalCameraController : public engine::Component {
public:
    static constexpr float kGyroInterval = 0.1f;
    engine::Vector3 temp{0, 0, 0};

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) const override;
};

}  // namespace game
