#pragma once
// A free-flying camera for mouse and keyboard: while the left button is held the pointer is
// captured, the mouse turns the view and W/A/S/D (or the arrows) with E and Q fly it.
#include "engine/core/component.h"

namespace game {

class CameraControl : public engine::Component {
public:
    float speed = 2;           // units per second
    float angularSpeed = 100;  // degrees per unit of raw mouse motion per second
    float m_totalXAngleDeg = 0;  // pitch
    float m_totalYAngleDeg = 0;  // yaw

    void Start() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) const override;
};

}  // namespace game
