/*
 * Turns one pointer into slides or turns of the camera, followed by a slowing glide and, if
 * allowed, a return home. Update reads touch or mouse input, which sends pixel steps through
 * dragStep to Move or Rotate; with no drag, the last step kept in insertion is replayed and
 * shrunk. isMoving gates this: 1 still takes input while the return waits, 2 makes Update skip
 * both input and glide. Start must run before the home position or the saved limits are used.
 */
#include "game/park/camera_in_door_controller.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/services.h"
#include "engine/core/transform.h"
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/text/enum_name.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"

#include <glm/geometric.hpp>

namespace game {
using engine::Input;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr std::array kMoveTypeNames{"Parallel", "Rotate"};
// A pointer step moves the camera only when it is longer than one unit of the 480-unit-wide
// reference layout.
constexpr float kLayoutWidth = 480;

// Falls back to 1 because callers divide by the width.
float screenWidth() { return static_cast<float>(engine::Screen::width() > 0 ? engine::Screen::width() : 1); }
}  // namespace

std::string_view MoveTypeName(MoveType type) { return engine::EnumName(type, kMoveTypeNames); }

void CameraInDoorController::Awake() {
    // The static handles start afresh with every run, as in a new start of the game.
    engine::Services::Add({"indoor camera statics", {}, [] {
        main = {};
        isDrag = false;
    }});
    main = this;
    if (!cam) cam = GetComponent<engine::Camera>();
}

void CameraInDoorController::Start() {
    // Home and the normal limits are captured once. SetCameraState(false) restores these copies,
    // so limits changed after Start are lost at that point.
    InitPostion = transform()->localPosition;
    NormalFreezeDirection = FreezeDirection;
    NormalMin = Min;
    NormalMax = Max;
    NormalSpringDistance = SpringDistance;
}

void CameraInDoorController::Update() {
    if (!CanMove) {
        // Frozen means frozen: a glide home that was waiting or under way would otherwise pull
        // the camera away from the cat the park flies it to.
        if (glideHome_ || homeTween_) {
            StopCoroutine(glideHome_);
            homeTween_.Kill();
            // Without this reset, a glide cut off at 2 would leave Update shut out after CanMove
            // returns, since a killed tween is not relied on to call AutoMoveComplete.
            isMoving = 0;
        }
        return;
    }
    if (isMoving == 2) return;
    if (engine::Application::isMobilePlatform()) touchInput();
    else mouseInput();
    // The input handlers have already applied this frame's drag step; going on would apply it
    // twice.
    if (drag) return;
    dragStep(insertion);
    // The glide loses friction pixels of step length per second: a 20 pixel step at friction 10 is
    // 19.8 after 0.02 s. The zero case below avoids normalizing a zero vector.
    speed = engine::Mathf::MoveTowards(glm::length(insertion), 0, engine::Time::unscaledDeltaTime() * friction);
    insertion = speed > 0 ? glm::normalize(insertion) * speed : Vector2{0, 0};
}

void CameraInDoorController::dragStep(Vector2 delta) {
    if (CameraMoveType == MoveType::Rotate) Rotate(delta);
    else Move(delta);
}

void CameraInDoorController::touchInput() {
    if (Input::touchCount() == 0) return;
    engine::Touch t = Input::GetTouch(0);
    if (t.phase == engine::TouchPhase::Began) {
        lastPosition[0] = t.position;
        OnBeginDrag();
    }
    // A finger that went down while Update was locked never started a drag, so its later movement
    // is ignored until a new touch begins.
    if (!drag || Input::touchCount() == 0) return;
    if (t.phase == engine::TouchPhase::Moved) {
        Vector2 delta = t.position - lastPosition[0];
        insertion = delta;
        dragStep(delta);
        lastPosition[0] = t.position;
    }
    if (t.phase == engine::TouchPhase::Ended) OnEndDrag();
}

void CameraInDoorController::mouseInput() {
    const bool down = Input::GetMouseButtonDown(0), held = Input::GetMouseButton(0), up = Input::GetMouseButtonUp(0);
    if (!down && !held && !up) return;
    if (down) {
        lastPosition[0] = Input::mousePosition();
        OnBeginDrag();
    }
    if (!drag) return;
    if (held) {
        Vector2 p = Input::mousePosition();
        Vector2 delta = p - lastPosition[0];
        // Written on every held frame, even for no movement, so a mouse kept still before release
        // leaves no glide.
        insertion = delta;
        dragStep(delta);
        lastPosition[0] = p;
    }
    if (up) OnEndDrag();
}

void CameraInDoorController::OnBeginDrag() {
    if (isMoving == 2) return;
    // A new drag during the three-second wait cancels the return; the next release starts a fresh
    // wait.
    if (isMoving == 1) {
        StopCoroutine(glideHome_);
        isMoving = 0;
    }
    drag = true;
    insertion = {0, 0};
    Vector2 p = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
    clickInfo = {p.x, p.y, engine::Time::unscaledTime()};
    touches.clear();
    for (const engine::Touch& t : Input::touches()) touches[t.fingerId] = t.position;
}

void CameraInDoorController::OnEndDrag() {
    // insertion is left as it is: Update picks it up as the starting speed of the glide.
    drag = false;
    isDrag = false;
    if (!lookAt && IsCanAutoMoveInitPosition) AutoMoveInitPostion();
}

// With no camera the size is 0, so pointer steps scale to no movement.
float CameraInDoorController::orthographicSize() const { return cam ? cam->orthographicSize : 0.0f; }

void CameraInDoorController::Move(Vector2 delta) {
    const float width = screenWidth();
    // On a 960 pixel wide screen, steps of 2 pixels or less are ignored.
    if (glm::length(delta) * kLayoutWidth <= width) {
        if (!drag) isDrag = false;
        return;
    }
    isDrag = true;
    // Sideways motion is spread over x and z with opposite signs, so the slide runs diagonally
    // across the ground axes.
    offSetVector = {delta.x, delta.y, -delta.x};
    for (int i = 0; i < 3; ++i)
        if (FreezeDirection[i] == 0) offSetVector[i] = 0;
    engine::Transform* t = transform();
    const Vector3 here = t->localPosition;
    // The camera goes against the pointer, so the scene follows it. At size 5 and width 1000, a
    // 100 pixel step gives a target 1 unit away.
    Vector3 target = here - offSetVector * 2.0f * orthographicSize() / width;
    for (int i = 0; i < 3; ++i)
        if (FreezeDirection[i] != 0) target[i] = engine::Mathf::Clamp(target[i], Min[i], Max[i]);
    if (!drag) {
        // Near an edge the glide gives way to the push back inside.
        Vector3 correction = CalculateConstrainOffset(here, Min, Max);
        if (correction != Vector3{0, 0, 0}) target = here + correction;
    }
    // Covers only part of the way each frame: a fifth at 0.02 s, all of it from 0.1 s up.
    t->localPosition = engine::Vec3::Lerp(here, target, std::min(1.0f, engine::Time::deltaTime() * 10));
}

void CameraInDoorController::Rotate(Vector2 delta) {
    const float width = screenWidth();
    if (glm::length(delta) * kLayoutWidth > width) isDrag = true;
    else if (!drag) {
        isDrag = false;
        return;
    }
    engine::Transform* t = transform();
    Vector3 e = t->localEulerAngles();
    float yaw = e.y - delta.x * 10 * orthographicSize() / width;
    // Brings the yaw into the signed range of the limits: 350 becomes -10, which a range of -30 to
    // 30 accepts. Unclamped, 350 would jump to 30.
    if (yaw > 180) yaw -= 360;
    yaw = engine::Mathf::Clamp(yaw, Min.y, Max.y);
    t->setLocalEulerAngles({e.x, yaw, e.z});
}

Vector3 CameraInDoorController::CalculateConstrainOffset(Vector3 position, Vector3 min, Vector3 max) {
    Vector3 correction{0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (FreezeDirection[i] == 0) continue;
        float p = position[i];
        if (i == 1 && CameraMoveType == MoveType::Rotate && p > 180) p -= 360;
        // With limits 0 to 10 and a margin of 1, position 0.4 gives 0.6 and 9.5 gives -0.5. If the
        // margins overlap, the lower side wins.
        if (p < min[i] + SpringDistance[i]) correction[i] = min[i] + SpringDistance[i] - p;
        else if (p > max[i] - SpringDistance[i]) correction[i] = max[i] - SpringDistance[i] - p;
    }
    offset = correction;
    return correction;
}

void CameraInDoorController::AutoMoveInitPostion() {
    // Stops an earlier wait so that two returns cannot be pending together.
    StopCoroutine(glideHome_);
    glideHome_ = StartCoroutine(waitThenGlideHome());
}

engine::Coroutine CameraInDoorController::waitThenGlideHome() {
    isMoving = 1;
    co_await engine::WaitForSeconds{3};
    MoveInitPostion();
}

void CameraInDoorController::MoveInitPostion() {
    isMoving = 2;
    // Clears the leftover glide, which would otherwise carry the camera off again once it is home.
    insertion = {0, 0};
    homeTween_.Kill();
    homeTween_ = engine::Tween::LocalMove(transform(), InitPostion, 1).OnComplete([this] { AutoMoveComplete(); });
}

void CameraInDoorController::MoveInitPostionIm() {
    isMoving = 2;
    insertion = {0, 0};
    homeTween_.Kill();
    transform()->localPosition = InitPostion;
    isMoving = 0;
}

void CameraInDoorController::AutoMoveComplete() { isMoving = 0; }

void CameraInDoorController::SetCameraState(bool State) {
    lookAt = State;
    // Both branches leave isMoving at 2. Update takes input again only after something resets it,
    // such as StopCameraMove(false) or a finished return home.
    isMoving = 2;
    if (State) {
        Max.z = 9;
        Min.z = 6;
        SpringDistance = {0, 0, 0};
        // Drops a pending return, which would pull the camera home during the look-at.
        StopAllCoroutines();
    } else {
        FreezeDirection = NormalFreezeDirection;
        Min = NormalMin;
        Max = NormalMax;
        SpringDistance = NormalSpringDistance;
    }
}

// Locks or frees the camera without touching its limits, unlike SetCameraState. Freeing takes
// effect at once and lets the next release schedule a return home.
void CameraInDoorController::StopCameraMove(bool State) {
    lookAt = State;
    if (State) {
        isMoving = 2;
        StopAllCoroutines();
    } else {
        isMoving = 0;
    }
}

void CameraInDoorController::VisitFields(engine::FieldVisitor& v) const {
    v.Field("CanMove", CanMove);
    v.Field("CameraMoveType", CameraMoveType, MoveTypeName);
    v.Show("cam", cam ? std::string_view(cam->gameObject()->name) : std::string_view("none"));
    v.Field("FreezeDirection", FreezeDirection);
    v.Field("NormalFreezeDirection", NormalFreezeDirection);
    v.Field("NormalMin", NormalMin);
    v.Field("NormalMax", NormalMax);
    v.Field("NormalSpringDistance", NormalSpringDistance);
    v.Field("Min", Min);
    v.Field("Max", Max);
    v.Field("SpringDistance", SpringDistance);
    v.Field("friction", friction);
    v.Show("insertion", Vector3{insertion.x, insertion.y, 0});
    v.Show("drag", drag);
    v.Show("clickInfo", clickInfo);
    v.Field("InitPostion", InitPostion);
    v.Show("isMoving", isMoving);
    v.Field("lookAt", lookAt);
    v.Show("isDrag", isDrag);
    v.Show("speed", speed);
    v.Show("touches", touches.size());
    v.Field("IsCanAutoMoveInitPosition", IsCanAutoMoveInitPosition);
    v.Show("offset", offset);
}

}  // namespace game
