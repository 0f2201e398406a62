#include "engine/core/game_object.h"
#include "engine/script/field_writer.h"
#include "engine/script/script_driver.h"
#include "kits/mapkit/map_label_layer.h"
#include "kits/mapkit/map_tiles.h"

#include <fmt/format.h>

#include <ostream>

namespace mapkit {

void DumpMap(std::ostream& out) {
    MapTiles* ring = MapTiles::Find();
    if (!ring) {
        out << "map none\n";
        return;
    }
    const auto& feed = ring->feed();
    out << "map source=" << (feed ? feed->name() : std::string("none"))
        << " osm=" << (feed && feed->openStreetMap() ? "true" : "false");
    if (ring->hasOrigin()) {
        GeoCoordinate o = ring->projection().origin();
        out << fmt::format(" origin={:.6f},{:.6f} origin_tile={}", o.latitude, o.longitude, TileId::Containing(o).name());
    } else {
        out << " origin=none";
    }
    int built = 0;
    for (auto& [id, e] : ring->tiles())
        if (!e.job) ++built;
    out << " centre=" << (ring->centre() ? ring->centre()->name() : std::string("none")) << " tiles=" << ring->tiles().size()
        << " built=" << built << " queued=" << ring->queued()
        << " token=" << (ring->accessToken().empty() ? std::string("none") : ring->accessToken()) << "\n";
    for (auto& [id, e] : ring->tiles()) {
        engine::GameObject* o = e.object.get();
        MapTile* t = o ? o->GetComponent<MapTile>() : nullptr;
        out << "tile " << id.name();
        if (o) out << " position=" << engine::FormatVector(o->transform()->localPosition, 2);
        if (!t || !t->built) {
            out << " built=false\n";
            continue;
        }
        const auto& c = t->counts;
        out << fmt::format(" built=true roads={} waterways={} areas={} buildings={} pois={} repaired={} skipped={}\n",
                           c.roads, c.waterways, c.areas, c.buildings, c.pois, c.repairedPolygons, c.skippedPolygons);
    }
    for (auto& [id, e] : ring->tiles()) {
        engine::GameObject* o = e.object.get();
        if (!o) continue;
        for (auto* f : o->GetComponentsInChildren<SupplyPointFeature>())
            out << fmt::format("poi {} key={} name=\"{}\" category={}\n", id.name(), f->name, f->displayName, f->category);
    }
    for (auto& [id, e] : ring->tiles()) {
        engine::GameObject* o = e.object.get();
        MapTile* t = o ? o->GetComponent<MapTile>() : nullptr;
        if (!t) continue;
        const engine::Vector3 at = o->transform()->position();
        for (const MapLabel& l : t->labels)
            out << fmt::format("label {} kind={} text=\"{}\" position={} priority={}\n", id.name(),
                               l.kind == LabelKind::Street ? "street" : "place", l.text,
                               engine::FormatVector(at + l.anchor, 2), l.priority);
    }
    if (MapLabelLayer* layer = ring->labelLayer())
        for (const auto& s : layer->shown())
            out << fmt::format("shown text=\"{}\" at={:.0f},{:.0f} angle={:.1f}\n", s.text, s.box.centre.x, s.box.centre.y,
                               s.box.angle * 57.29578f);
}

void RegisterMapCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::ScriptDriver::RegisterDump("map", [](std::ostream& out) { DumpMap(out); });
}

}  // namespace mapkit
