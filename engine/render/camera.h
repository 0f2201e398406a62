#pragma once
// A view into the scene. Cameras draw in order of `depth` (lowest first) into their viewport
// `rect` (0..1 of the screen or of `targetTexture`). Screen points are pixels from the bottom
// left, y up; their z is the distance in front of the camera along its forward axis (+z).
#include "engine/core/component.h"
#include "engine/math/ray.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

#include <memory>
#include <vector>

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    float depth = 0;
    unsigned cullingMask = ~0u;  // bit n = layer n
    Rect rect{0, 0, 1, 1};
    // Moves the picture off centre without turning the camera, in normalised device units
    // (-1 .. 1 across the viewport): (0, 0.5) draws what the camera looks at a quarter of the
    // viewport's height above its middle. Picking, culling and projection all follow it.
    Vector2 lensShift{0, 0};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // This camera's own sky; null uses RenderSettings::skybox.
    std::shared_ptr<Material> skybox;
    // Draw into this texture instead of the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    // The enabled camera tagged "MainCamera" (the one the scene set with SetMain wins while it is
    // enabled); null when there is none.
    static Camera* main();
    static void SetMain(Camera* camera);
    // Enabled cameras on active objects, ordered by depth (stable).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    // Viewport in pixels of the screen (or the target texture).
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;

    // Kept from the last call while its inputs (lens, clip planes, viewport shape) stay the same.
    Matrix4 projectionMatrix() const;
    // World to the camera's own space (x right, y up, z forward); scale of the object ignored.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 cameraToWorldMatrix() const;

    // The camera's view as it stands, for projecting many points while nothing moves: the same
    // results as the camera's WorldToScreenPoint, without working its matrices out for each.
    struct Projector {
        Matrix4 worldToCamera;
        Matrix4 projection;
        Rect pixelRect;
        Vector3 WorldToViewportPoint(const Vector3& world) const;
        Vector3 WorldToScreenPoint(const Vector3& world) const;
    };
    Projector projector() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // (x, y) in pixels, z the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) const override;

private:
    // What the kept projection matrix was made from.
    struct Lens {
        float fieldOfView, nearClipPlane, farClipPlane, orthographicSize, aspect;
        bool orthographic;
        Vector2 lensShift;
        bool operator==(const Lens&) const = default;
    };
    mutable Lens lensUsed_{};
    mutable Matrix4 projection_{1};
    mutable bool projectionKept_ = false;
};

}  // namespace engine
