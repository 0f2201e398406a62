// `fix-object PATH|name:NAME|tag:TAG`: posts a location fix at the scene position of an object,
// converted through the map's location manager, as if the player stood there. The object is
// found as `tap-object` finds it (with tag:, the one nearest the avatar).
#include "engine/app/object_commands.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/location/location.h"
#include "engine/script/script_driver.h"
#include "engine/time/wall_clock.h"
#include "kits/location/location_kit.h"
#include "kits/mapkit/location_manager.h"

#include <fmt/format.h>

namespace kits::location {
namespace {
using engine::ScriptRun;
using engine::ScriptStep;

class FixAtObject : public ScriptStep {
public:
    explicit FixAtObject(std::string what) : what_(std::move(what)) {}
    Status Step(ScriptRun& run) override {
        engine::GameObject* o = engine::FindObjectForScript(what_);
        if (!o) {
            run.fail(fmt::format("fix-object: no active object '{}'", what_));
            return Status::Fail;
        }
        auto* manager = engine::FindObjectOfType<mapkit::LocationManager>();
        if (!manager || !manager->hasOrigin()) {
            run.fail(manager ? "fix-object: the map has no origin yet" : "fix-object: no location manager in the scene");
            return Status::Fail;
        }
        const mapkit::GeoCoordinate c = manager->ToGeo(o->transform()->position());
        engine::LocationFix fix;
        fix.latitude = c.latitude;
        fix.longitude = c.longitude;
        fix.accuracy = 1;
        fix.time = engine::WallClock::NowEpoch();
        engine::LocationService::Post(fix);
        return Status::Done;
    }

private:
    std::string what_;
};
}  // namespace

void RegisterLocationCommands() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::ScriptDriver::RegisterCommand(
        "fix-object", "fix-object PATH|name:NAME|tag:TAG",
        [](const engine::Args& a) -> engine::StepResult {
            if (a.size() != 1) return engine::Result<>::Fail("fix-object takes one object: a path, name:NAME or tag:TAG");
            return std::make_unique<FixAtObject>(a[0]);
        });
}

}  // namespace kits::location
