/*
 * Flies and turns its object from keyboard and mouse while the left button is held; otherwise it
 * frees the cursor and leaves the transform alone. Start seeds two stored angles from the scene's
 * rotation, and Update adds mouse motion to them and rebuilds the rotation.
 */
#include "game/park/camera_control.h"

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/time/time.h"

namespace game {
using engine::Cursor;
using engine::Input;
using engine::KeyCode;

void CameraControl::Start() {
    engine::Vector3 e = transform()->eulerAngles();
    m_totalXAngleDeg = e.x;
    m_totalYAngleDeg = e.y;
    // Later rotations are rebuilt with zero roll, so dropping it here avoids a snap at the first
    // turn.
    transform()->setEulerAngles({e.x, e.y, 0});
}

void CameraControl::Update() {
    if (!Input::GetMouseButton(0)) {
        Cursor::setVisible(true);
        Cursor::setLockState(engine::CursorLockMode::None);
        return;
    }
    Cursor::setVisible(false);
    Cursor::setLockState(engine::CursorLockMode::Locked);
    engine::Transform* t = transform();
    const float dt = engine::Time::deltaTime();
    engine::Vector3 p = t->position();
    p += t->forward() * Input::GetAxis("Vertical") * speed * dt;
    p += t->right() * Input::GetAxis("Horizontal") * speed * dt;
    if (Input::GetKey(KeyCode::E)) p += t->up() * speed * dt;
    if (Input::GetKey(KeyCode::Q)) p -= t->up() * speed * dt;
    t->setPosition(p);
    // The press's own frame carries the jump from wherever the pointer was (a touch, or a click
    // after the pointer left the window): only motion while held turns the view.
    if (Input::GetMouseButtonDown(0)) return;
    // With angularSpeed 100, a raw motion of 2 in a 0.02 s frame turns 4 degrees. The stored
    // angles are the source: a rotation set elsewhere is overwritten on the next turn.
    m_totalXAngleDeg -= Input::GetAxisRaw("Mouse Y") * dt * angularSpeed;
    m_totalYAngleDeg += Input::GetAxisRaw("Mouse X") * dt * angularSpeed;
    t->setRotation(engine::Quat::Euler(m_totalXAngleDeg, m_totalYAngleDeg, 0));
}

void CameraControl::VisitFields(engine::FieldVisitor& v) const {
    v.Field("speed", speed);
    v.Field("angularSpeed", angularSpeed);
    v.Field("m_totalXAngleDeg", m_totalXAngleDeg);
    v.Field("m_totalYAngleDeg", m_totalYAngleDeg);
}

}  // namespace game
