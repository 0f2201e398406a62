#include "kits/mapkit/geometry/tile_labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

namespace mapkit {

int StreetPriority(RoadClass c) {
    switch (c) {
    case RoadClass::Primary: return 70;
    case RoadClass::Secondary: return 66;
    case RoadClass::Tertiary: return 62;
    case RoadClass::Residential: return 56;
    case RoadClass::Footway: return 52;  // named footways are mostly pedestrian streets and squares
    case RoadClass::Service: return 44;
    case RoadClass::Track: return 40;
    case RoadClass::Railway: return 0;
    }
    return 0;
}

int AreaPriority(AreaKind k) {
    switch (k) {
    case AreaKind::Square: return 90;
    case AreaKind::Park: return 85;
    case AreaKind::Water:
    case AreaKind::Pitch:
    case AreaKind::Cemetery:
    case AreaKind::Forest: return 80;
    default: return 0;  // land use and parking lots carry no name on the map
    }
}

namespace {
struct Point {
    double x, y;
};

// Minor ways only when the camera is near enough for their names to fit beside the others.
float MinPixelsPerUnit(RoadClass c) {
    switch (c) {
    case RoadClass::Footway: return 4;
    case RoadClass::Service:
    case RoadClass::Track: return 5;
    default: return 0;
    }
}

// The part of segment a-b inside the square |x|, |y| <= h (Liang-Barsky); false when none.
bool Clip(Point& a, Point& b, double h) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x + h, h - a.x, a.y + h, h - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const Point start{a.x + t0 * dx, a.y + t0 * dy};
    b = {a.x + t1 * dx, a.y + t1 * dy};
    a = start;
    return true;
}

struct Run {
    std::vector<Point> points;
    double length = 0;
};

// The longest run of the line inside the tile that bends less than kMaxRunBend from its start.
Run LongestRun(const Polyline& line, double cx, double cy, double half) {
    Run best, run;
    const double maxBend = kMaxRunBend * std::numbers::pi / 180;
    double startAngle = 0;
    auto finish = [&] {
        if (run.length > best.length) best = run;
        run = {};
    };
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Point a{line[i].x - cx, line[i].y - cy}, b{line[i + 1].x - cx, line[i + 1].y - cy};
        const Point from = a;
        if (!Clip(a, b, half)) {
            finish();
            continue;
        }
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len < 1e-6) continue;
        const double angle = std::atan2(b.y - a.y, b.x - a.x);
        double bend = std::abs(angle - startAngle);
        bend = std::min(bend, 2 * std::numbers::pi - bend);
        const bool enteredHere = a.x != from.x || a.y != from.y;
        // A turn ends the run; the next one starts at the corner.
        if (!run.points.empty() && (bend > maxBend || enteredHere)) finish();
        if (run.points.empty()) {
            run.points.push_back(a);
            startAngle = angle;
        }
        run.points.push_back(b);
        run.length += len;
        const bool leftHere = b.x != line[i + 1].x - cx || b.y != line[i + 1].y - cy;
        if (leftHere) finish();
    }
    finish();
    return best;
}

// The point half way along the run, and the run's direction (its chord).
void Middle(const Run& r, Point& at, Point& dir) {
    double left = r.length / 2;
    at = r.points.front();
    for (size_t i = 0; i + 1 < r.points.size(); ++i) {
        const Point a = r.points[i], b = r.points[i + 1];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len >= left || i + 2 == r.points.size()) {
            const double t = len > 0 ? std::min(1.0, left / len) : 0;
            at = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            break;
        }
        left -= len;
    }
    const Point a = r.points.front(), b = r.points.back();
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    dir = chord > 0 ? Point{(b.x - a.x) / chord, (b.y - a.y) / chord} : Point{1, 0};
}
}  // namespace

std::vector<MapLabel> BuildTileLabels(const LabelInputs& in) {
    std::vector<MapLabel> out;
    std::set<std::string> used;
    const double half = in.halfSize;
    auto inTile = [&](double x, double y) { return x >= -half && x < half && y >= -half && y < half; };
    auto scene = [&](Point p) {
        return engine::Vector3{static_cast<float>(p.x * in.scale), 0, static_cast<float>(p.y * in.scale)};
    };
    auto add = [&](MapLabel l) {
        if (l.text.empty() || !used.insert(l.text).second) return;
        out.push_back(std::move(l));
    };

    // Supply points first: they are what a player walks to.
    std::vector<const PointOfInterest*> pois;
    for (const auto& p : *in.pois) pois.push_back(&p);
    std::sort(pois.begin(), pois.end(), [](auto* a, auto* b) { return a->key < b->key; });
    for (const PointOfInterest* p : pois) {
        MapLabel l;
        l.text = p->name;
        l.kind = LabelKind::Place;
        l.anchor = scene({p->position.x - in.centreX, p->position.y - in.centreY});
        l.priority = kSupplyPointPriority;
        add(std::move(l));
    }

    // Named areas, at their inner point, in the one tile that holds it.
    std::vector<const Area*> areas;
    for (const Area& a : in.features->areas)
        if (!a.name.empty() && AreaPriority(a.kind) > 0) areas.push_back(&a);
    std::stable_sort(areas.begin(), areas.end(), [](auto* a, auto* b) { return AreaPriority(a->kind) > AreaPriority(b->kind); });
    for (const Area* a : areas) {
        if (used.count(a->name) || !in.innerPoint) continue;
        auto at = in.innerPoint(a->shape);
        if (!at || !inTile(at->x, at->y)) continue;
        MapLabel l;
        l.text = a->name;
        l.kind = LabelKind::Place;
        l.anchor = scene({at->x, at->y});
        l.priority = AreaPriority(a->kind);
        add(std::move(l));
    }

    // Streets: of all the ways of one name, the longest straight run in the tile.
    struct Best {
        const Road* road = nullptr;  // the way of the longest run
        std::vector<Run> runs;       // longest first
    };
    std::vector<std::pair<std::string, Best>> streets;  // in the order first met: the same every build
    for (const Road& r : in.features->roads) {
        if (r.name.empty() || r.tunnel || r.roadClass == RoadClass::Railway) continue;
        Run run = LongestRun(r.line, in.centreX, in.centreY, half);
        if (run.length * in.scale < kMinRunLength) continue;
        auto it = std::find_if(streets.begin(), streets.end(), [&](auto& s) { return s.first == r.name; });
        if (it == streets.end()) {
            streets.push_back({r.name, {&r, {}}});
            it = streets.end() - 1;
        }
        Best& best = it->second;
        const bool longest = best.runs.empty() || run.length > best.runs.front().length ||
                             (run.length == best.runs.front().length && r.roadClass > best.road->roadClass);
        if (longest) best.road = &r;
        best.runs.push_back(std::move(run));
        std::stable_sort(best.runs.begin(), best.runs.end(), [](const Run& a, const Run& b) { return a.length > b.length; });
        if (best.runs.size() > kRunsPerStreet) best.runs.pop_back();
    }
    std::stable_sort(streets.begin(), streets.end(), [](auto& a, auto& b) {
        return StreetPriority(a.second.road->roadClass) > StreetPriority(b.second.road->roadClass);
    });
    auto spot = [&](const Run& run) {
        Point at, dir;
        Middle(run, at, dir);
        return StreetRun{scene(at), {static_cast<float>(dir.x), 0, static_cast<float>(dir.y)},
                         static_cast<float>(run.length * in.scale)};
    };
    for (auto& [name, best] : streets) {
        const StreetRun first = spot(best.runs.front());
        MapLabel l;
        l.text = name;
        l.kind = LabelKind::Street;
        l.anchor = first.anchor;
        l.direction = first.direction;
        l.length = first.length;
        l.priority = StreetPriority(best.road->roadClass);
        for (size_t i = 1; i < best.runs.size(); ++i) l.otherRuns.push_back(spot(best.runs[i]));
        l.minPixelsPerUnit = MinPixelsPerUnit(best.road->roadClass);
        add(std::move(l));
    }
    return out;
}

}  // namespace mapkit
