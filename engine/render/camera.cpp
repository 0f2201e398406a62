/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen.
 * Enabling and disabling maintain the registry that main and allCameras search. Conversions out of
 * the world go through the view matrix, the projection and then pixelRect; the way back undoes the
 * lens by hand in ViewportToWorldPoint, on which the rays build too. Both directions must treat
 * lensShift and aspect alike, or picking drifts away from the picture.
 */
#include "engine/render/camera.h"

#include "engine/core/services.h"
#include "engine/host/application.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Enabled cameras in the order they were enabled. Handles, because an engine reset frees
// objects without running their hooks.
struct Registry {
    std::vector<Ref<Camera>> cameras;
    // Disabling a camera does not clear this, so the choice takes effect again once the camera is
    // back on.
    Ref<Camera> chosenMain;
};
Registry& registry() { return Services::Get<Registry>(); }
// Sweeps out handles to freed cameras along with `c`.
void remove(Camera* c) {
    std::erase_if(registry().cameras, [c](const Ref<Camera>& r) { return !r || r.get() == c; });
}
}  // namespace

void Camera::OnEnable() {
    auto& r = registry();
    // Prevents a double entry and moves the camera to the end of the order.
    remove(this);
    r.cameras.emplace_back(this);
}
void Camera::OnDisable() { remove(this); }
void Camera::OnDestroy() { remove(this); }

Camera* Camera::main() {
    auto& r = registry();
    // A chosen camera that is off is passed over, and the tag search decides.
    if (Camera* c = r.chosenMain.get(); c && c->isActiveAndEnabled()) return c;
    for (auto& ref : r.cameras)
        if (Camera* c = ref.get(); c && c->CompareTag("MainCamera") && c->isActiveAndEnabled() && !c->destroyPending()) return c;
    return nullptr;
}

void Camera::SetMain(Camera* camera) { registry().chosenMain = camera; }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (auto& ref : registry().cameras)
        if (Camera* c = ref.get(); c && c->isActiveAndEnabled() && !c->destroyPending()) out.push_back(c);
    // Stable, so cameras of equal depth stay in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

Rect Camera::pixelRect() const {
    float w = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
    float h = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
    // The viewport is clipped to the target, as a rect partly off screen is.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // Clipping both edges, not the width, keeps the visible part in place: x = -0.25 with width
    // 0.5 gives 0 to 0.25, or 250 of 1000 pixels.
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    // An empty viewport counts as square, which avoids dividing by zero.
    return p.height > 0 ? p.width / p.height : 1.0f;
}

Matrix4 Camera::projectionMatrix() const {
    // The aspect is worked out on each call, so a resized screen or target renews the kept matrix.
    // Any new input to the matrix must join Lens, or stale results come back.
    const Lens now{fieldOfView, nearClipPlane, farClipPlane, orthographicSize, aspect(), orthographic, lensShift};
    if (projectionKept_ && now == lensUsed_) return projection_;
    // Keeps far beyond near, as equal planes would divide by zero.
    float n = nearClipPlane, f = std::max(farClipPlane, nearClipPlane + 1e-3f);
    Matrix4 lens;
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * now.aspect;
        lens = glm::orthoLH_NO(-w, w, -h, h, n, f);
    } else {
        float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
        lens = glm::perspectiveLH_NO(glm::radians(fov), now.aspect, std::max(n, 1e-5f), f);
    }
    // Applied after the lens, so perspective scales the shift by w and the later divide leaves it
    // the same at every distance.
    if (lensShift != Vector2{0, 0}) lens = glm::translate(Matrix4(1), Vector3{lensShift.x, lensShift.y, 0}) * lens;
    lensUsed_ = now;
    projection_ = lens;
    projectionKept_ = true;
    return lens;
}

Matrix4 Camera::cameraToWorldMatrix() const {
    Transform* t = transform();
    return glm::translate(Matrix4(1), t->position()) * glm::mat4_cast(t->rotation());
}

Matrix4 Camera::worldToCameraMatrix() const { return glm::affineInverse(cameraToWorldMatrix()); }

namespace {
Vector3 toViewport(const Matrix4& worldToCamera, const Matrix4& projection, const Vector3& world) {
    Vector4 view = worldToCamera * Vector4(world, 1);
    Vector4 clip = projection * view;
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, view.z};
}
Vector3 toScreen(const Rect& p, const Vector3& v) { return {p.x + v.x * p.width, p.y + v.y * p.height, v.z}; }
}  // namespace

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    return toViewport(worldToCameraMatrix(), projectionMatrix(), world);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const { return toScreen(pixelRect(), v); }

// A snapshot: it does not follow later changes to the camera or the screen.
Camera::Projector Camera::projector() const { return {worldToCameraMatrix(), projectionMatrix(), pixelRect()}; }

Vector3 Camera::Projector::WorldToViewportPoint(const Vector3& world) const {
    return toViewport(worldToCamera, projection, world);
}

Vector3 Camera::Projector::WorldToScreenPoint(const Vector3& world) const {
    return toScreen(pixelRect, toViewport(worldToCamera, projection, world));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect p = pixelRect();
    return {p.width > 0 ? (s.x - p.x) / p.width : 0, p.height > 0 ? (s.y - p.y) / p.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    // Half the view height at distance z: 60 degrees at z = 10 gives 10 * tan(30°), about 5.77. An
    // orthographic view is the same height at any distance.
    float halfH = orthographic ? orthographicSize : v.z * std::tan(glm::radians(fieldOfView) * 0.5f);
    float halfW = halfH * aspect();
    // Takes the shift out again: with lensShift.y = 0.5, v.y = 0.75 gives 1.5 - 1 - 0.5 = 0, the
    // camera's axis.
    Vector3 local{(2 * v.x - 1 - lensShift.x) * halfW, (2 * v.y - 1 - lensShift.y) * halfH, v.z};
    return Vector3(cameraToWorldMatrix() * Vector4(local, 1));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 start = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(start, transform()->forward());
    Vector3 dir = start - transform()->position();
    // With a near plane of 0 the start is the camera itself and gives no direction, so forward is
    // used.
    return Ray(start, glm::length(dir) > 0 ? dir : transform()->forward());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::VisitFields(FieldVisitor& v) const {
    v.Field("depth", depth);
    // Reports only the size that the current projection uses.
    v.FieldIf(orthographic, "orthographicSize", orthographicSize);
    v.FieldIf(!orthographic, "fieldOfView", fieldOfView);
}

}  // namespace engine
