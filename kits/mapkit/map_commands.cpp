/*
 * Writes the state of the live map as lines of text, for scripts to read through the script
 * driver's "map" dump. A summary line comes first, then separate passes over the ring's tiles for
 * their build counts, supply points and labels, and last the names the label layer placed on the
 * screen. It reads the ring, its tiles' objects and the layer's last result and changes none of
 * them.
 */
#include "engine/core/game_object.h"
#include "engine/script/field_writer.h"
#include "engine/script/script_driver.h"
#include "kits/mapkit/map_label_layer.h"
#include "kits/mapkit/map_tiles.h"

#include <fmt/format.h>

#include <ostream>

namespace mapkit {

void DumpMap(std::ostream& out) {
    engine::FieldWriter w;
    MapTiles* ring = MapTiles::Find();
    // With no live ring the dump is the single line "map none", so a reader still gets an answer.
    if (!ring) {
        w.Word("map");
        w.Word("none");
        w.EndLine(out);
        return;
    }
    const auto& feed = ring->feed();
    w.Word("map");
    w.Field("source", feed ? feed->name() : std::string("none"));
    w.Field("osm", feed && feed->openStreetMap());
    if (ring->hasOrigin()) {
        GeoCoordinate o = ring->projection().origin();
        w.Field("origin", fmt::format("{:.6f},{:.6f}", o.latitude, o.longitude));
        w.Field("origin_tile", TileId::Containing(o).name());
    } else {
        w.Field("origin", "none");
    }
    int built = 0;
    for (auto& [id, e] : ring->tiles())
        if (!e.job) ++built;
    w.Field("centre", ring->centre() ? ring->centre()->name() : std::string("none"));
    w.Field("tiles", static_cast<long long>(ring->tiles().size()));
    w.Field("built", built);
    w.Field("queued", static_cast<long long>(ring->queued()));
    w.Field("token", ring->accessToken().empty() ? std::string("none") : ring->accessToken());
    w.EndLine(out);
    for (auto& [id, e] : ring->tiles()) {
        engine::GameObject* o = e.object.get();
        // The object may be gone or not made yet, so both pointers can be null. The tile still
        // gets its line, with built false and neither position nor counts.
        MapTile* t = o ? o->GetComponent<MapTile>() : nullptr;
        w.Word("tile");
        w.Word(id.name());
        if (o) w.Field("position", o->transform()->localPosition, 2);
        w.Field("built", t && t->built);
        if (t && t->built) {
            const auto& c = t->counts;
            w.Field("roads", c.roads);
            w.Field("waterways", c.waterways);
            w.Field("areas", c.areas);
            w.Field("buildings", c.buildings);
            w.Field("pois", c.pois);
            w.Field("repaired", c.repairedPolygons);
            w.Field("skipped", c.skippedPolygons);
        }
        w.EndLine(out);
    }
    for (auto& [id, e] : ring->tiles()) {
        engine::GameObject* o = e.object.get();
        if (!o) continue;
        // Searches the tile's whole object tree, since the features sit on child objects. A tile
        // without an object adds no lines.
        for (auto* f : o->GetComponentsInChildren<SupplyPointFeature>()) {
            w.Word("poi");
            w.Word(id.name());
            w.Field("key", f->name);
            w.Quoted("name", f->displayName);
            w.Field("category", f->category);
            w.EndLine(out);
        }
    }
    for (auto& [id, e] : ring->tiles()) {
        engine::GameObject* o = e.object.get();
        MapTile* t = o ? o->GetComponent<MapTile>() : nullptr;
        if (!t) continue;
        const engine::Vector3 at = o->transform()->position();
        for (const MapLabel& l : t->labels) {
            w.Word("label");
            w.Word(id.name());
            w.Field("kind", l.kind == LabelKind::Street ? "street" : "place");
            w.Quoted("text", l.text);
            // Anchors are relative to their tile, so the tile's world position is added: a tile at
            // (100, 0, 0) with an anchor of (5, 0, 2) gives (105, 0, 2).
            w.Field("position", at + l.anchor, 2);
            w.Field("priority", l.priority);
            w.EndLine(out);
        }
    }
    // Unlike the label lines, which list every label the tiles hold, these are only the ones
    // placed when the layer last drew.
    if (MapLabelLayer* layer = ring->labelLayer())
        for (const auto& s : layer->shown()) {
            w.Word("shown");
            w.Quoted("text", s.text);
            w.Field("at", fmt::format("{:.0f},{:.0f}", s.box.centre.x, s.box.centre.y));
            // Radians to degrees: 0.5 is written as 28.6.
            w.Fixed("angle", s.box.angle * 57.29578f, 1);
            w.EndLine(out);
        }
}

void RegisterMapCommands() {
    // Makes later calls do nothing, so the dump is registered once per process.
    static bool done = false;
    if (done) return;
    done = true;
    engine::ScriptDriver::RegisterDump("map", [](std::ostream& out) { DumpMap(out); });
}

}  // namespace mapkit
