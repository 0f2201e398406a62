#include "app/test_scene.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/field_writer.h"
#include "engine/time/time.h"

namespace app {
namespace {
using namespace engine;

class Spinner : public Component {
public:
    float degreesPerSecond = 90;
    void Update() override { transform()->Rotate(Vector3{0, degreesPerSecond * Time::deltaTime(), 0}); }
    void DumpFields(FieldWriter& w) const override {
        w.Field("degreesPerSecond", degreesPerSecond);
        w.Field("yaw", transform()->eulerAngles().y);
    }
};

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
    Coroutine Blink() {
        for (;;) {
            co_await WaitForSeconds{0.5f};
            ++blinks;
            if (blinks % 2 == 0) Log::Infof("blink {}", blinks);
        }
    }
    void DumpFields(FieldWriter& w) const override { w.Field("blinks", blinks); }
};
}  // namespace

void RegisterTestScene() {
    SceneManager::RegisterScene("EngineTest", [](Scene&) {
        auto* camera = GameObject::Create("Main Camera");
        camera->setTag("MainCamera");
        camera->transform()->localPosition = {0, 2, -6};
        camera->transform()->LookAt(Vector3{0, 0.5f, 0});
        GameObject::Create("Ground")->transform()->localScale = {20, 0.1f, 20};
        auto* cube = GameObject::Create("Cube");
        cube->transform()->localPosition = {0, 0.5f, 0};
        cube->AddComponent<Spinner>();
        auto* light = GameObject::Create("Light", cube->transform());
        light->AddComponent<Orbit>();
        GameObject::Create("Marker")->AddComponent<Blinker>();
    });
}

}  // namespace app
