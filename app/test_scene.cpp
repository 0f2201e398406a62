/*
 * Registers a builder for the EngineTest scene, which sets the render settings and creates the
 * objects when the scene is built. Three small components bring it to life: one turns the cube,
 * one circles the lamp, and one counts in a coroutine. The runner registers the scene before it
 * checks the --scene name, so it can be chosen as the first scene.
 */
#include "app/test_scene.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

namespace app {
namespace {
using namespace engine;

// The turn is scaled by deltaTime, so the speed does not depend on the frame rate: at 90 degrees a
// second, a frame of 0.5 s turns 45 degrees.
class Spinner : public Component {
public:
    float degreesPerSecond = 90;
    void Update() override { transform()->Rotate(Vector3{0, degreesPerSecond * Time::deltaTime(), 0}); }
    void VisitFields(FieldVisitor& v) const override {
        v.Field("degreesPerSecond", degreesPerSecond);
        v.Show("yaw", transform()->eulerAngles().y);
    }
};

// The position is worked out from the total time, so no error adds up from frame to frame. With
// period 3 at 0.75 s the angle is a quarter turn, giving about (0, 3, 4). period is a divisor and
// must not be 0.
class Orbit : public Component {
public:
    float radius = 4;
    float period = 3;
    void Update() override {
        float a = Time::time() / period * 2 * Mathf::PI;
        transform()->localPosition = {radius * Mathf::Cos(a), 3, radius * Mathf::Sin(a)};
    }
};

class Blinker : public Component {
public:
    int blinks = 0;
    void Start() override { StartCoroutine(Blink()); }
    // Never finishes by itself. Only even counts are logged, so a line appears about once a
    // second.
    Coroutine Blink() {
        for (;;) {
            co_await WaitForSeconds{0.5f};
            ++blinks;
            if (blinks % 2 == 0) Log::Infof("blink {}", blinks);
        }
    }
    void VisitFields(FieldVisitor& v) const override { v.Field("blinks", blinks); }
};
}  // namespace

void RegisterTestScene() {
    SceneManager::RegisterScene("EngineTest", [](Scene&) {
        // A lit, fogged cube on a ground slab under a gradient sky; the cube sits in the middle
        // of the main camera's view.
        RenderSettings::skybox = Material::CreateSky({0.16f, 0.36f, 0.75f, 1}, {0.72f, 0.82f, 0.92f, 1},
                                                     {0.55f, 0.62f, 0.66f, 1}, "EngineTestSky");
        RenderSettings::ambientLight = {0.30f, 0.30f, 0.34f, 1};
        RenderSettings::fog = true;
        RenderSettings::fogMode = FogMode::Linear;
        RenderSettings::fogColor = {0.72f, 0.82f, 0.92f, 1};
        // The cube's centre is about 6.2 units from the camera, so it is only some 2% fogged,
        // while the far ground fades fully into a colour that is also the sky's second one.
        RenderSettings::fogStartDistance = 6;
        RenderSettings::fogEndDistance = 16;

        auto* camera = GameObject::Create("Main Camera");
        camera->setTag("MainCamera");
        camera->transform()->localPosition = {0, 2, -6};
        camera->transform()->LookAt(Vector3{0, 0.5f, 0});
        camera->AddComponent<Camera>();

        auto* sun = GameObject::Create("Sun");
        sun->transform()->setEulerAngles({50, 30, 0});
        sun->AddComponent<Light>()->intensity = 0.9f;

        auto* ground = GameObject::Create("Ground");
        ground->transform()->localScale = {60, 0.1f, 60};
        // The slab is 0.1 thick, so lowering its centre by 0.05 puts its top at y = 0, where a
        // cube of side 1 centred at 0.5 stands.
        ground->transform()->localPosition = {0, -0.05f, 0};
        auto groundMaterial = Material::Create(ShaderKind::Lit, "Grass");
        groundMaterial->setColor({0.30f, 0.62f, 0.28f, 1});
        AddMeshRenderer(ground, Primitives::Cube(), groundMaterial);

        auto* cube = GameObject::Create("Cube");
        cube->transform()->localPosition = {0, 0.5f, 0};
        cube->AddComponent<Spinner>();
        auto cubeMaterial = Material::Create(ShaderKind::Lit, "CubeRed");
        cubeMaterial->setColor({0.90f, 0.16f, 0.12f, 1});
        AddMeshRenderer(cube, Primitives::Cube(), cubeMaterial);

        // As a child of the cube, the lamp circles the cube's centre and is also carried round by
        // its spin.
        auto* light = GameObject::Create("Light", cube->transform());
        light->AddComponent<Orbit>();
        auto* lamp = light->AddComponent<Light>();
        lamp->type = LightType::Point;
        lamp->color = {1, 0.85f, 0.6f, 1};
        lamp->range = 8;
        GameObject::Create("Marker")->AddComponent<Blinker>();
    });
}

}  // namespace app
