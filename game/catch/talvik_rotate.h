#pragma once
// Turns an object like a dial by dragging around it (a compass needle follows its heading) and
// reframes a camera with a two-finger pinch.
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/types.h"

namespace game {

class TalvikRotate : public engine::Component {
public:
    engine::Ref<engine::Transform> compass;
    engine::Ref<engine::Transform> thisCameraTran;
    float perspectiveZoomSpeed = 0.5f;

    engine::Quaternion originalRotation{1, 0, 0, 0};
    float startAngle = 0;
    engine::Vector3 compassEulerAngles{0, 0, 0};
    float prevTouchDeltaMag = 0, touchDeltaMag = 0, deltaMagnitudediff = 0;

    // The lower bounds sit in the fields named max, except for the yaw.
    static constexpr float maxRotateX = 38, minRotateX = 62;
    static constexpr float minRotateY = 176, maxRotateY = 180;
    static constexpr float maxpositionY = 15, minpositionY = 69;
    static constexpr float maxpositionZ = 9, minpositionZ = 16;
    // Yaw and depth move slower than pitch and height under the same pinch.
    static constexpr float kYawShare = 1.0f / 6, kDepthShare = 0.125f;

    void Update() override;
    void Pinch(const engine::Touch& a, const engine::Touch& b);
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void dragStart(const engine::Vector2& pointer);
    void dragMove(const engine::Vector2& pointer);
    float pointerAngle(const engine::Vector2& pointer) const;
};

}  // namespace game
