#include "game/park/park_room.h"

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "game/content/shapes.h"
#include "game/park/camera_in_door_controller.h"
#include "game/park/park_furniture.h"
#include "game/park/room_mesh.h"

#include <algorithm>
#include <cmath>

namespace game {
using content::Hash01;
using content::Rgb;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {
constexpr float W = kParkRoomHalfWidth, kBack = kParkRoomBack, kFront = kParkRoomFront, kHeight = kParkRoomHeight;
constexpr float kWainscot = 0.9f;  // top of the wooden panelling
// The home view looks down at this point of the floor from this far, at this pitch.
const Vector3 kHomeFocus{0, 0, 0.5f};
constexpr float kHomeDistance = 4.4f, kHomePitch = 28;
// What the home view must hold around the focus: half the width on an upright phone, half the
// height on a wide window.
constexpr float kHomeHalfWidth = 1.45f, kHomeHalfHeight = 1.9f;

Color mix(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }

// Honey-oak planks running away from the viewer, staggered, over a dark base that shows
// between them.
void buildFloor(Transform* room) {
    GameObject* floor = content::AddPart(room, "Floor", content::Box("ParkFloorBase", {2 * W, 0.1f, kBack - kFront}, {0, -0.05f, (kBack + kFront) / 2}),
                                         content::Lit(Rgb(92, 60, 38), "ParkFloorBase"));
    auto* collider = floor->AddComponent<engine::BoxCollider>();
    collider->size = {2 * W, 0.2f, kBack - kFront};
    collider->center = {0, -0.1f, (kBack + kFront) / 2};

    RoomMesh planks("FloorPlanks");
    const Color light = Rgb(206, 150, 96), dark = Rgb(168, 112, 66);
    constexpr float kPlank = 0.2f, kGap = 0.012f;
    int column = 0;
    for (float x = -W; x < W - 0.01f; x += kPlank, ++column) {
        float z = kFront - Hash01(column, 7, 31) * 1.5f;
        int piece = 0;
        while (z < kBack) {
            const float length = 1.3f + Hash01(column, piece, 32) * 1.1f;
            const float z0 = std::max(z, kFront), z1 = std::min(z + length, kBack);
            if (z1 - z0 > 0.05f) {
                Color c = mix(dark, light, Hash01(column, piece, 33));
                planks.Quad({x + kGap / 2, 0.001f, z0 + kGap / 2}, {kPlank - kGap, 0, 0}, {0, 0, z1 - z0 - kGap}, c);
            }
            z += length;
            ++piece;
        }
    }
    planks.AddTo(floor->transform());
}

// One wall, papered in soft stripes above a panelled dado, from `origin` along `along` (its
// length), facing the room.
void buildWall(Transform* room, const std::string& name, Vector3 origin, Vector3 along) {
    RoomMesh wall(name);
    const float length = glm::length(along);
    const Vector3 dir = along / length, up{0, 1, 0};
    const Color paperA = Rgb(246, 226, 196), paperB = Rgb(238, 208, 174);
    constexpr float kStripe = 0.22f;
    int k = 0;
    for (float s = 0; s < length - 0.001f; s += kStripe, ++k) {
        const float w = std::min(kStripe, length - s);
        wall.Quad(origin + dir * s + up * kWainscot, dir * w, up * (kHeight - kWainscot), k % 2 ? paperA : paperB);
    }
    // The panelling stands a little proud of the paper; its boards have thin grooves.
    const Vector3 in = glm::cross(dir, up) * -1.0f;  // towards the room
    const Color panel = Rgb(156, 180, 150), groove = Rgb(128, 152, 124);
    k = 0;
    for (float s = 0; s < length - 0.001f; s += 0.3f, ++k) {
        const float w = std::min(0.3f, length - s);
        wall.Quad(origin + dir * s + in * 0.02f, dir * std::max(w - 0.015f, 0.001f), up * kWainscot, panel);
        wall.Quad(origin + dir * (s + w - 0.015f) + in * 0.015f, dir * std::min(0.015f, w), up * kWainscot, groove);
    }
    // Skirting, chair rail and cornice as long boxes along the wall.
    auto rail = [&](float y, float height, float depth, const Color& c) {
        const Vector3 centre = origin + dir * (length / 2) + up * (y + height / 2) + in * (depth / 2);
        const Vector3 size = glm::abs(dir * length) + Vector3{0, height, 0} + glm::abs(in * depth);
        wall.Box(centre, size, c);
    };
    rail(0, 0.12f, 0.05f, Rgb(250, 244, 232));
    rail(kWainscot - 0.02f, 0.05f, 0.05f, Rgb(250, 244, 232));
    rail(kHeight - 0.1f, 0.1f, 0.08f, Rgb(252, 248, 240));
    wall.AddTo(room);
}

void buildShell(Transform* room) {
    buildFloor(room);
    // Each wall faces the room only, so the home camera, which looks over the front wall's
    // line, sees the room and the free camera sees every wall from inside.
    buildWall(room, "BackWall", {-W, 0, kBack}, {2 * W, 0, 0});
    buildWall(room, "LeftWall", {-W, 0, kFront}, {0, 0, kBack - kFront});
    buildWall(room, "RightWall", {W, 0, kBack}, {0, 0, kFront - kBack});
    buildWall(room, "FrontWall", {W, 0, kFront}, {-2 * W, 0, 0});
    RoomMesh ceiling("Ceiling");
    ceiling.Quad({-W, kHeight, kBack}, {2 * W, 0, 0}, {0, 0, kFront - kBack}, Color::white());
    // No lamp shines up at it: it keeps its own soft warm white.
    ceiling.AddTo(room, {0, 0, 0}, GlowMaterial(Rgb(234, 218, 200), "Ceiling"));
}

void addLight(Transform* room, const std::string& name, Vector3 at, const Color& c, float intensity, float range) {
    auto* o = GameObject::Create(name, room);
    o->transform()->localPosition = at;
    auto* l = o->AddComponent<engine::Light>();
    l->type = engine::LightType::Point;
    l->color = c;
    l->intensity = intensity;
    l->range = range;
}

void buildLights(Transform* room) {
    // Late-afternoon light: a warm ambient, a soft key from above the viewer's left shoulder,
    // and the lamps' pools (the renderer takes four point lights).
    engine::RenderSettings::ambientLight = {0.50f, 0.42f, 0.36f, 1};
    engine::RenderSettings::fog = false;
    auto* key = GameObject::Create("Daylight", room);
    key->transform()->setEulerAngles({52, 25, 0});
    auto* sun = key->AddComponent<engine::Light>();
    sun->color = Rgb(255, 236, 210);
    sun->intensity = 0.5f;
    addLight(room, "LampLight", {2.75f, 1.05f, 2.15f}, Rgb(255, 190, 120), 0.9f, 3.2f);
    addLight(room, "CeilingLight", {0, 2.25f, 0.9f}, Rgb(255, 214, 160), 0.45f, 5.5f);
    addLight(room, "WindowLight", {-1.2f, 1.6f, 2.0f}, Rgb(255, 226, 190), 0.5f, 2.8f);
    addLight(room, "CornerLight", {-3.3f, 1.7f, 0.6f}, Rgb(255, 200, 140), 0.45f, 3.2f);
}
}  // namespace

ParkCameraHome ParkCameraHomeFor(float aspect) {
    const float pitch = engine::Mathf::Deg2Rad * kHomePitch;
    const Vector3 forward{0, -std::sin(pitch), std::cos(pitch)};
    const float a = std::clamp(aspect, 0.3f, 4.0f);
    const float halfTan = std::max(kHomeHalfWidth / (kHomeDistance * a), kHomeHalfHeight / kHomeDistance);
    return {kHomeFocus - forward * kHomeDistance, {kHomePitch, 0, 0}, 2 * std::atan(halfTan) * engine::Mathf::Rad2Deg};
}

CameraInDoorController* SetUpParkCamera(GameObject& camera, float aspect) {
    const ParkCameraHome home = ParkCameraHomeFor(aspect);
    camera.setTag("MainCamera");
    camera.transform()->localPosition = home.position;
    camera.transform()->setLocalEulerAngles(home.euler);
    auto* cam = camera.GetComponent<engine::Camera>();
    if (!cam) cam = camera.AddComponent<engine::Camera>();
    cam->fieldOfView = home.fieldOfView;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 40;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Rgb(60, 40, 30);
    // A perspective camera: the park's close view flies it to a cat, which only brings the cat
    // closer through perspective. Its orthographic size is the drag's scale: a drag across
    // the screen slides the view by about the width of the rug.
    cam->orthographic = false;
    cam->orthographicSize = 5;
    auto* controller = camera.AddComponent<CameraInDoorController>();
    controller->cam = cam;
    controller->CanMove = true;
    controller->CameraMoveType = MoveType::Parallel;
    controller->FreezeDirection = {1, 1, 0};
    // Across the room and up to the shelves, never through a wall or the ceiling.
    controller->Min = {-2.6f, home.position.y - 0.5f, home.position.z};
    controller->Max = {2.6f, std::min(home.position.y + 0.4f, kHeight - 0.2f), home.position.z};
    controller->SpringDistance = {0.35f, 0.1f, 0};
    return controller;
}

GameObject* BuildParkRoom() {
    auto* root = GameObject::Create("ParkRoom");
    Transform* room = root->transform();
    buildShell(room);
    buildWindow(room);
    buildFurniture(room);
    buildToys(room);
    buildLights(room);
    return root;
}

}  // namespace game
