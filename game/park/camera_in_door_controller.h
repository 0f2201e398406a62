#pragma once
// The cat park's orthographic camera: a one-finger (or mouse) drag slides it inside a box or
// turns it about its vertical axis; a released drag glides on and slows down, the glide is
// pushed back inside near the box's edges, and three seconds after the drag the camera can
// glide back to where it started. The park switches it off through CanMove while a cat is
// looked at. Put it on the camera's own object: it moves its own local position and rotation.
#include "engine/core/component.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "engine/sched/coroutine.h"
#include "engine/tween/tween_handle.h"

#include <array>
#include <map>
#include <string_view>

namespace game {

enum class MoveType { Parallel = 0, Rotate = 1 };
std::string_view MoveTypeName(MoveType type);

class CameraInDoorController : public engine::Component {
public:
    bool CanMove = true;
    MoveType CameraMoveType = MoveType::Parallel;
    engine::Ref<engine::Camera> cam;  // the camera on this object when the scene sets none
    // Per axis: 0 locks the axis, any other value lets it move and be limited.
    engine::Vector3 FreezeDirection{1, 1, 1};
    engine::Vector3 NormalFreezeDirection{0, 0, 0};
    engine::Vector3 NormalMin{0, 0, 0};
    engine::Vector3 NormalMax{0, 0, 0};
    engine::Vector3 NormalSpringDistance{0, 0, 0};
    // Limits of the local position; in Rotate mode Min.y / Max.y limit the yaw in degrees.
    engine::Vector3 Min{0, 0, 0};
    engine::Vector3 Max{0, 0, 0};
    // The margin inside the limits that a glide is pushed back to.
    engine::Vector3 SpringDistance{0, 0, 0};
    float friction = 10;  // glide slow-down, pixels per second of unscaled time
    static inline engine::Ref<CameraInDoorController> main;  // the last one created
    engine::Vector2 insertion{0, 0};  // this drag step in pixels; after release the glide velocity
    bool drag = false;
    std::array<engine::Vector2, 2> lastPosition{};  // [0]: the pointer at the previous step
    engine::Vector3 clickInfo{0, 0, 0};             // pointer x, y and unscaled time at drag start
    engine::Vector3 InitPostion{0, 0, 0};
    int isMoving = 0;  // 0 idle; 1 waiting to glide home; 2 moving home or locked (no input)
    bool lookAt = false;
    static inline bool isDrag = false;  // the current drag step was long enough to move
    float speed = 0;
    std::map<int, engine::Vector2> touches;  // finger id → position when the drag began
    bool IsCanAutoMoveInitPosition = true;
    engine::Vector3 offSetVector{0, 0, 0};
    engine::Vector3 offset{0, 0, 0};  // the last push-back worked out

    void Awake() override;
    void Start() override;
    void Update() override;

    // One slide or turn step for a pointer step in pixels.
    void Move(engine::Vector2 delta);
    void Rotate(engine::Vector2 delta);
    void OnBeginDrag();
    void OnEndDrag();
    // The correction that brings `position` back inside [min + SpringDistance, max −
    // SpringDistance] on every unlocked axis (zero inside); also kept in `offset`.
    engine::Vector3 CalculateConstrainOffset(engine::Vector3 position, engine::Vector3 min, engine::Vector3 max);
    // Waits three seconds, then glides home.
    void AutoMoveInitPostion();
    void MoveInitPostion();
    void MoveInitPostionIm();
    void AutoMoveComplete();
    void SetCameraState(bool State);
    void StopCameraMove(bool State);
    static bool IsMouseOverUI() { return false; }

    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void touchInput();
    void mouseInput();
    void dragStep(engine::Vector2 delta);
    engine::Coroutine waitThenGlideHome();
    float orthographicSize() const;

    engine::CoroutineHandle glideHome_;
    engine::TweenHandle homeTween_;
};

}  // namespace game
