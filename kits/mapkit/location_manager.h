#pragma once
// The map kit's location manager: fixes the map origin from the first position (at the centre
// of the zoom-17 tile that contains it, so the origin tile stands at (0, 0, 0)), follows later
// positions, shows the demo location when asked, and converts between coordinates and scene
// positions. The origin belongs to the run, not to the scene: a reloaded map scene finds it
// again and announces it to its new listeners when the manager starts.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/location/location.h"
#include "engine/math/types.h"
#include "kits/mapkit/features/geo.h"

#include <optional>
#include <utility>
#include <vector>

namespace mapkit {

// Where positions come from: the device (the engine's location service), or always the demo
// location.
enum class MotionMode { Positioning, Demo };

// What the run keeps across scene loads.
struct LocationRunState {
    std::optional<GeoCoordinate> originFix;  // the fix that fixed the origin
    GeoCoordinate origin;                    // centre of the origin tile
    GeoCoordinate current;
    MapProjection projection;
    bool showingDemo = false;
};

class LocationManager : public engine::Component {
public:
    MotionMode motionMode = MotionMode::Positioning;
    float updateEvery = 1;       // seconds between the kit's own looks at the location service
    float tempTime = 0;          // time gathered towards the next look
    bool IsUseEngineGPS = true;  // the kit's own looks are running
    bool IsShowMap = false;      // the demo location is shown because no position could be had
    engine::Ref<engine::GameObject> avatar;

    engine::Event<GeoCoordinate> onOriginSet{"onOriginSet"};              // origin-set(the fix that fixed it)
    engine::Event<GeoCoordinate> onLocationChanged{"onLocationChanged"};  // location-changed(the new current location)

    bool hasOrigin() const;
    // Centre of the origin tile (what the scene's (0, 0, 0) is).
    GeoCoordinate origin() const;
    // The fix that fixed the origin (what origin-set carried).
    GeoCoordinate originFix() const;
    GeoCoordinate currentLocation() const;
    const MapProjection& projection() const;

    // Scene position of a coordinate at height 0, or at `height`.
    engine::Vector3 ToScene(GeoCoordinate c, float height = 0) const;
    // Scene position of a coordinate, keeping the height of `keepHeightOf`.
    engine::Vector3 ToScene(GeoCoordinate c, const engine::Vector3& keepHeightOf) const;
    GeoCoordinate ToGeo(const engine::Vector3& position) const;

    // A position from the active source: fixes the origin if there is none yet, otherwise moves
    // the current location (a position equal to the current one changes nothing).
    void ApplyLocation(GeoCoordinate c);
    // Fixes the origin anew at the tile of `c` and fires origin-set with `c`.
    void SetOriginFrom(GeoCoordinate c);
    // Makes `c` the current location and fires location-changed if it differs from it.
    bool MoveTo(GeoCoordinate c);
    // Makes `c` the current location and fires location-changed even when it is unchanged.
    void AnnounceLocation(GeoCoordinate c);
    // Centres the map on the demo location (central Vaduz).
    void ShowDemoLocation();

    void Start() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) const override;

    // The run's state (tests and a new run of the game reset it; every boot does).
    static LocationRunState& Run();
    static void ResetRun();
    // Adds the service that resets the run's state at every boot. Idempotent.
    static void Install();

protected:
    // A fix from the engine's location service found by the kit's own periodic look.
    virtual void OnEngineFix(const engine::LocationFix& fix);
};

}  // namespace mapkit
