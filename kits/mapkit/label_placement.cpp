#include "kits/mapkit/label_placement.h"

#include "engine/core/transform.h"
#include "engine/host/application.h"
#include "engine/render/camera.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace mapkit {
using engine::Vector2;
using engine::Vector3;

Vector2 Upright(Vector2 d) {
    // Screen y points down: reading up the screen is a negative y. Within a thousandth of
    // vertical the text reads upwards, so rounding never flips a vertical name.
    const float vertical = 1e-3f * (std::abs(d.x) + std::abs(d.y));
    if (d.x < -vertical || (std::abs(d.x) <= vertical && d.y > 0)) return -d;
    return d;
}

float UprightAngle(Vector2 d) {
    const Vector2 u = Upright(d);
    if (u.x == 0 && u.y == 0) return 0;
    return std::atan2(u.y, u.x);
}

namespace {
Vector2 Axis(float angle) { return {std::cos(angle), std::sin(angle)}; }

// Half the box's extent along `axis`.
float Reach(const ScreenBox& b, Vector2 axis) {
    const Vector2 u = Axis(b.angle), v{-u.y, u.x};
    return b.half.x * std::abs(glm::dot(u, axis)) + b.half.y * std::abs(glm::dot(v, axis));
}

Vector2 BoundsHalf(const ScreenBox& b) { return {Reach(b, {1, 0}), Reach(b, {0, 1})}; }

// Boxes by the cells of a coarse grid over the screen. Only the cells on the screen are kept:
// a box reaching far off it (a figure beside the camera) fills no more than the screen's cells.
class Grid {
public:
    Grid(float cell, float width, float height)
        : cell_(cell), maxX_(static_cast<int64_t>(width / cell) + 1), maxY_(static_cast<int64_t>(height / cell) + 1),
          cells_(static_cast<size_t>((maxX_ + 1) * (maxY_ + 1))) {}
    template <class F>
    bool any(const ScreenBox& b, F&& hit) const {
        bool found = false;
        cells(b, [&](int64_t key) {
            if (found) return;
            for (const ScreenBox* other : cells_[static_cast<size_t>(key)])
                if (hit(*other)) {
                    found = true;
                    return;
                }
        });
        return found;
    }
    void add(const ScreenBox* b) {
        cells(*b, [&](int64_t key) { cells_[static_cast<size_t>(key)].push_back(b); });
    }

private:
    template <class F>
    void cells(const ScreenBox& b, F&& f) const {
        const Vector2 h = BoundsHalf(b);
        auto cellOf = [&](float v, int64_t hi) {
            const float c = std::floor(v / cell_);
            return static_cast<int64_t>(std::clamp(c, 0.0f, static_cast<float>(hi)));  // also NaN-safe bounds
        };
        if (!std::isfinite(b.centre.x) || !std::isfinite(b.centre.y) || !std::isfinite(h.x) || !std::isfinite(h.y)) return;
        const int64_t x0 = cellOf(b.centre.x - h.x, maxX_), x1 = cellOf(b.centre.x + h.x, maxX_);
        const int64_t y0 = cellOf(b.centre.y - h.y, maxY_), y1 = cellOf(b.centre.y + h.y, maxY_);
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x) f(y * (maxX_ + 1) + x);
    }
    float cell_;
    int64_t maxX_, maxY_;
    std::vector<std::vector<const ScreenBox*>> cells_;  // row by row
};

struct Projected {
    const LabelCandidate* c;
    Vector2 at;  // GUI pixels
    float centreDistance;
};
}  // namespace

namespace {
bool Inside(const std::vector<Vector2>& ring, float x, float z) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Vector2 a = ring[i], b = ring[j];
        if ((a.y > z) != (b.y > z) && x < (b.x - a.x) * (z - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}
}  // namespace

bool Occluded(Vector3 eye, Vector3 point, const std::vector<BuildingBox>& occluders, Vector3 origin) {
    const Vector3 e = eye - origin, d = point - eye;
    const float length = glm::length(d);
    if (length <= 0) return false;
    // The last half metre is the street itself, on the ground beside the walls.
    const float end = 1 - 0.5f / length;
    for (const BuildingBox& b : occluders) {
        // Slabs of the box first, along the segment.
        float t0 = 0, t1 = end;
        const float lo[3] = {b.x0, 0, b.z0}, hi[3] = {b.x1, b.top, b.z1};
        bool miss = false;
        for (int i = 0; i < 3 && !miss; ++i) {
            if (std::abs(d[i]) < 1e-6f) {
                miss = e[i] < lo[i] || e[i] > hi[i];
                continue;
            }
            float a = (lo[i] - e[i]) / d[i], c = (hi[i] - e[i]) / d[i];
            if (a > c) std::swap(a, c);
            t0 = std::max(t0, a);
            t1 = std::min(t1, c);
            miss = t0 > t1;
        }
        if (miss) continue;
        if (b.outline.size() < 3) return true;
        // Then the footprint itself, about a metre apart along the stretch inside the box.
        const float span = (t1 - t0) * length;
        const int samples = std::clamp(static_cast<int>(span) + 2, 2, 24);
        for (int k = 0; k < samples; ++k) {
            const float t = t0 + (t1 - t0) * static_cast<float>(k) / static_cast<float>(samples - 1);
            if (Inside(b.outline, e.x + d.x * t, e.z + d.z * t)) return true;
        }
    }
    return false;
}

bool Overlap(const ScreenBox& a, const ScreenBox& b) {
    // Separating axes of two rectangles: the two sides of each.
    const Vector2 d = b.centre - a.centre;
    for (float angle : {a.angle, a.angle + std::numbers::pi_v<float> / 2, b.angle, b.angle + std::numbers::pi_v<float> / 2}) {
        const Vector2 axis = Axis(angle);
        if (std::abs(glm::dot(d, axis)) > Reach(a, axis) + Reach(b, axis)) return false;
    }
    return true;
}

std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelCandidate>& candidates, const engine::Camera& camera,
                                     const std::vector<ScreenBox>& keepClear, const LabelSizes& sizes,
                                     float (*textWidth)(const MapLabel&, float)) {
    const float width = static_cast<float>(engine::Screen::width()), height = static_cast<float>(engine::Screen::height());
    const engine::Camera::Projector view = camera.projector();
    auto gui = [&](Vector3 world, float& depth) {
        const Vector3 s = view.WorldToScreenPoint(world);
        depth = s.z;
        return Vector2{s.x, height - s.y};
    };
    const Vector3 eye = camera.transform()->position();
    const Vector2 middle{width / 2, height / 2};

    std::vector<Projected> order;
    order.reserve(candidates.size());
    for (const LabelCandidate& c : candidates) {
        if (glm::length(c.anchor - eye) > sizes.maxDistance) continue;
        float depth = 0;
        const Vector2 at = gui(c.anchor, depth);
        const float margin = c.label->kind == LabelKind::Street ? 1.0f : 0.25f;  // a street's name may slide on
        if (depth <= 0 || at.x < -width * margin || at.x > width * (1 + margin) || at.y < -height * margin ||
            at.y > height * (1 + margin))
            continue;
        order.push_back({&c, at, glm::length(at - middle)});
    }
    std::sort(order.begin(), order.end(), [](const Projected& a, const Projected& b) {
        if (a.c->label->priority != b.c->label->priority) return a.c->label->priority > b.c->label->priority;
        if (a.centreDistance != b.centreDistance) return a.centreDistance < b.centreDistance;
        return a.c->label->text < b.c->label->text;
    });

    std::vector<PlacedLabel> placed;
    std::vector<ScreenBox> boxes;  // padded; stable storage for the grid
    boxes.reserve(order.size() + keepClear.size());
    Grid grid(64, width, height);
    for (const ScreenBox& b : keepClear) {
        boxes.push_back(b);
        grid.add(&boxes.back());
    }
    std::unordered_map<std::string, std::vector<Vector2>> shown;
    const Vector3 camRight = camera.transform()->right();
    for (const Projected& p : order) {
        const MapLabel& l = *p.c->label;
        const bool street = l.kind == LabelKind::Street;
        const float sizePx = street ? sizes.streetPx : sizes.placePx;
        const float textPx = textWidth(l, sizePx);
        // A street's name may slide along its run, and on to the street's other runs, so a
        // street whose middle is off the screen, hidden or taken is still named where it shows;
        // a place's stays on its point.
        static constexpr float kSlides[] = {0, -0.15f, 0.15f, -0.28f, 0.28f, -0.38f, 0.38f};
        constexpr int kSlideCount = 7;
        const int runs = street ? 1 + static_cast<int>(l.otherRuns.size()) : 1;
        const int tries = street ? kSlideCount * runs : 1;
        ScreenBox box;
        bool found = false;
        for (int t = 0; t < tries && !found; ++t) {
            float pixelsPerUnit = 0;
            if (street) {
                const int r = t / kSlideCount;
                const Vector3 runAnchor = r == 0 ? p.c->anchor : p.c->tileOrigin + l.otherRuns[r - 1].anchor;
                const Vector3 direction = r == 0 ? l.direction : l.otherRuns[r - 1].direction;
                const float length = r == 0 ? l.length : l.otherRuns[r - 1].length;
                const float slide = kSlides[t % kSlideCount];
                const float room = length * (1 - 2 * std::abs(slide));  // run left round the slid centre
                const Vector3 centre = runAnchor + direction * (length * slide);
                const Vector3 half = direction * (room * 0.5f);
                float d0 = 0, d1 = 0, dc = 0;
                const Vector2 a = gui(centre - half, d0), b = gui(centre + half, d1), mid = gui(centre, dc);
                if (d0 <= 0 || d1 <= 0) continue;
                const float runPx = glm::length(b - a);
                pixelsPerUnit = room > 0 ? runPx / room : 0;
                // The name lies on the street: it must fit on the straight run.
                if (runPx < textPx + 2 * sizes.padPx) continue;
                box.angle = UprightAngle(b - a);
                box.centre = mid;
                // The street under the middle of the text and under one of its ends must be in
                // sight (a narrow street between tall houses shows only stretches of itself).
                if (p.c->occluders && pixelsPerUnit > 0) {
                    const Vector3 reach = direction * (textPx * 0.5f / pixelsPerUnit);
                    if (Occluded(eye, centre, *p.c->occluders, p.c->tileOrigin) ||
                        (Occluded(eye, centre - reach, *p.c->occluders, p.c->tileOrigin) &&
                         Occluded(eye, centre + reach, *p.c->occluders, p.c->tileOrigin)))
                        continue;
                }
            } else {
                float d = 0;
                const Vector2 side = gui(p.c->anchor + camRight * 10.0f, d);
                pixelsPerUnit = glm::length(side - p.at) / 10.0f;
                // Below its point: a supply point's marker stands above it.
                box.centre = {p.at.x, p.at.y + sizePx * 0.5f + 4};
                box.angle = 0;
            }
            if (pixelsPerUnit < l.minPixelsPerUnit) continue;
            box.half = {textPx * 0.5f + sizes.padPx, sizePx * 0.5f + sizes.padPx};
            const Vector2 reach = BoundsHalf(box);
            if (box.centre.x - reach.x < 0 || box.centre.x + reach.x > width || box.centre.y - reach.y < 0 ||
                box.centre.y + reach.y > height)
                continue;
            if (grid.any(box, [&](const ScreenBox& other) { return Overlap(box, other); })) continue;
            found = true;
        }
        if (!found) continue;
        auto& same = shown[l.text];
        if (std::any_of(same.begin(), same.end(),
                        [&](Vector2 q) { return glm::length(q - box.centre) < sizes.repeatDistancePx; }))
            continue;
        same.push_back(box.centre);
        boxes.push_back(box);
        grid.add(&boxes.back());
        ScreenBox drawn = box;
        drawn.half -= Vector2{sizes.padPx, sizes.padPx};
        placed.push_back({&l, drawn, sizePx});
    }
    return placed;
}

}  // namespace mapkit
