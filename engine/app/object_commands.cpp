// `tap-object NAME`: a tap on the screen point of an object, as a player would tap it. NAME is
// a path, `name:NAME` (the first active object with exactly that name, which may contain "/"),
// `tag:TAG` (the active object with that tag nearest the avatar, or nearest the camera
// when there is no avatar), or `component:TYPE` (the first active object carrying a component
// of that class, named as `dump scene` names it). The tap goes through the main camera, or
// through the camera drawn last while no main camera is on (a close-up camera that stands in
// for it).
// `swipe-from NAME DX DY SECONDS`: a swipe that starts on the object's screen point.
#include "engine/app/object_commands.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/app/runtime.h"
#include "engine/script/number_range.h"
#include "engine/script/script_driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {
std::string& anchorTag() {
    static std::string tag;
    return tag;
}
}  // namespace

void SetScriptAnchorTag(std::string tag) { anchorTag() = std::move(tag); }

GameObject* FindObjectForScript(const std::string& what) {
    if (what.rfind("component:", 0) == 0) {
        const std::string type = what.substr(10);
        GameObject* found = nullptr;
        GameObject::ForEachObject([&](GameObject* o) {
            if (found) return;
            for (auto& c : o->components())
                if (c->TypeName() == type && !c->destroyPending()) {
                    found = o;
                    return;
                }
        }, false);
        return found;
    }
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
        GameObject* anchor = anchorTag().empty() ? nullptr : GameObject::FindWithTag(anchorTag());
        Camera* cam = Camera::main();
        Vector3 from = anchor ? anchor->transform()->position()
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
// Where the object a script step names stands on the screen through `cam`; the failure says
// which step could not find it, or that it is behind the camera.
Result<Vector2> ObjectScreenPoint(const char* step, const std::string& what, Camera* cam, const char* noCamera) {
    GameObject* o = FindObjectForScript(what);
    if (!o || !cam) return Result<Vector2>::Fail(!o ? fmt::format("{}: no active object '{}'", step, what) : noCamera);
    Vector3 p = cam->WorldToScreenPoint(o->transform()->position());
    if (p.z <= 0) return Result<Vector2>::Fail(fmt::format("{}: '{}' is behind the camera", step, what));
    return Vector2{p.x, p.y};
}

class TapObject : public ScriptStep {
public:
    explicit TapObject(std::string what) : what_(std::move(what)) {}
    Status Step(ScriptRun& run) override {
        using T = InputEvent::Type;
        if (frame_++ == 1) {
            Input::Enqueue({T::MouseUp, 0, at_});
            return Status::Done;
        }
        Camera* cam = Camera::main();
        if (!cam) {
            auto cameras = Camera::allCameras();
            if (!cameras.empty()) cam = cameras.back();
        }
        auto point = ObjectScreenPoint("tap-object", what_, cam, "tap-object: no camera");
        if (!point) {
            run.fail(point.message());
            return Status::Fail;
        }
        at_ = *point;
        Input::Enqueue({T::MouseMove, 0, at_});
        Input::Enqueue({T::MouseDown, 0, at_});
        return Status::Wait;
    }

private:
    std::string what_;
    Vector2 at_{0, 0};
    int frame_ = 0;
};
// A press on the object's screen point, moved by (dx, dy) pixels (y down) over `frames`
// frames, then released: a flick that starts on the object.
class SwipeFrom : public ScriptStep {
public:
    SwipeFrom(std::string what, Vector2 by, long frames) : what_(std::move(what)), by_(by), frames_(frames) {}
    Status Step(ScriptRun& run) override {
        using T = InputEvent::Type;
        if (frame_ == 0) {
            auto point = ObjectScreenPoint("swipe-from", what_, Camera::main(), "swipe-from: no main camera");
            if (!point) {
                run.fail(point.message());
                return Status::Fail;
            }
            from_ = *point;
            Input::Enqueue({T::MouseMove, 0, from_});
            Input::Enqueue({T::MouseDown, 0, from_});
        } else if (frame_ <= frames_) {
            float t = static_cast<float>(frame_) / static_cast<float>(frames_);
            Input::Enqueue({T::MouseMove, 0, from_ + Vector2{by_.x, -by_.y} * t});
        } else {
            Input::Enqueue({T::MouseUp, 0, from_ + Vector2{by_.x, -by_.y}});
            return Status::Done;
        }
        ++frame_;
        return Status::Wait;
    }

private:
    std::string what_;
    Vector2 by_;
    long frames_;
    long frame_ = 0;
    Vector2 from_{0, 0};
};
}  // namespace

void RegisterObjectCommands() {
    ScriptDriver::RegisterCommand("tap-object", "tap-object PATH|name:NAME|tag:TAG|component:TYPE", [](const Args& a) -> StepResult {
        if (a.size() != 1) return Result<>::Fail("tap-object takes one object: a path, name:NAME or tag:TAG");
        return std::make_unique<TapObject>(a[0]);
    });
    ScriptDriver::RegisterCommand(
        "swipe-from", "swipe-from PATH|name:NAME|tag:TAG|component:TYPE DX DY SECONDS",
        [](const Args& a) -> StepResult {
            if (a.size() != 4) return Result<>::Fail("swipe-from takes an object, DX DY in pixels and SECONDS");
            auto dx = ParseNumber(a[1], ranges::kScreenPixels);
            if (!dx) return Result<>::Fail(dx.message());
            auto dy = ParseNumber(a[2], ranges::kScreenPixels);
            if (!dy) return Result<>::Fail(dy.message());
            auto s = ParseNumber(a[3], ranges::kScriptSeconds);
            if (!s) return Result<>::Fail(s.message());
            if (*s <= 0) return Result<>::Fail("a swipe lasts more than 0 seconds");
            long frames = std::max(1L, std::lround(*s * Runtime::kTicksPerSecond));
            return std::make_unique<SwipeFrom>(
                a[0], Vector2{static_cast<float>(*dx), static_cast<float>(*dy)}, frames);
        });
}

}  // namespace engine
