// `tap-object NAME`: a tap on the screen point of an object, as a player would tap it. NAME is
// a path, `name:NAME` (the first active object with exactly that name, which may contain "/"),
// or `tag:TAG` (the active object with that tag nearest the avatar, or nearest the camera
// when there is no avatar). The tap goes through the main camera, or through the camera drawn
// last while no main camera is on (a close-up camera that stands in for it).
#include "engine/app/object_commands.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/script/script_driver.h"

#include <fmt/format.h>

#include <limits>

namespace engine {

GameObject* FindObjectForScript(const std::string& what) {
    if (what.rfind("name:", 0) == 0) {
        const std::string name = what.substr(5);
        GameObject* found = nullptr;
        GameObject::ForEachObject([&](GameObject* o) {
            if (!found && o->name == name) found = o;
        }, false);
        return found;
    }
    if (what.rfind("tag:", 0) == 0) {
        const std::string tag = what.substr(4);
        GameObject* player = GameObject::FindWithTag("Player");
        Camera* cam = Camera::main();
        Vector3 from = player ? player->transform()->position()
                              : (cam ? cam->transform()->position() : Vector3{0, 0, 0});
        GameObject* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (GameObject* o : GameObject::FindGameObjectsWithTag(tag)) {
            float d = Vec3::Distance(o->transform()->position(), from);
            if (d < bestDistance) {
                bestDistance = d;
                best = o;
            }
        }
        return best;
    }
    return GameObject::Find(what);
}

namespace {
class TapObject : public ScriptStep {
public:
    explicit TapObject(std::string what) : what_(std::move(what)) {}
    Status Step(ScriptRun& run) override {
        using T = InputEvent::Type;
        if (frame_++ == 1) {
            Input::Enqueue({T::MouseUp, 0, at_});
            return Status::Done;
        }
        GameObject* o = FindObjectForScript(what_);
        Camera* cam = Camera::main();
        if (!cam) {
            auto cameras = Camera::allCameras();
            if (!cameras.empty()) cam = cameras.back();
        }
        if (!o || !cam) {
            run.fail(!o ? fmt::format("tap-object: no active object '{}'", what_) : "tap-object: no camera");
            return Status::Fail;
        }
        Vector3 p = cam->WorldToScreenPoint(o->transform()->position());
        if (p.z <= 0) {
            run.fail(fmt::format("tap-object: '{}' is behind the camera", what_));
            return Status::Fail;
        }
        at_ = {p.x, p.y};
        Input::Enqueue({T::MouseMove, 0, at_});
        Input::Enqueue({T::MouseDown, 0, at_});
        return Status::Wait;
    }

private:
    std::string what_;
    Vector2 at_{0, 0};
    int frame_ = 0;
};
}  // namespace

void RegisterObjectCommands() {
    ScriptDriver::RegisterCommand("tap-object", "tap-object PATH|name:NAME|tag:TAG", [](const Args& a) -> StepResult {
        if (a.size() != 1) return Result<>::Fail("tap-object takes one object: a path, name:NAME or tag:TAG");
        return std::make_unique<TapObject>(a[0]);
    });
}

}  // namespace engine
