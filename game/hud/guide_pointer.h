#pragma once
// One step of the map's guide: places the step's card beside what the step names and draws an
// arrow from the card to it, with a ring round it. The target is a HUD widget (its laid-out
// rectangle) or something on the map: the nearest object with `targetTag` that the map camera
// shows (the avatar when there is none), framed by its renderers. The card never covers the
// target: it goes below it when there is room, else above.
#include "engine/core/components_in_children_cache.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget.h"

#include <optional>
#include <string>

namespace engine {
class MeshRenderer;
}

namespace game {

class GuidePointer : public engine::Widget {
public:
    static constexpr float kGap = 46;     // UI units between the card and the target (the arrow)
    static constexpr float kMargin = 12;  // kept free at the column's top and bottom
    // A map object counts as seen only between these bands (the top bar, the menu).
    static constexpr float kTopBand = 170, kBottomBand = 220;

    engine::Ref<engine::RectTransform> card;
    engine::Ref<engine::RectTransform> targetWidget;
    std::string targetTag;  // "Player", "Pokemon", "Markers1"

    void LateUpdate() override;
    void Draw(engine::UIDrawContext& ctx) const override;
    void VisitFields(engine::FieldVisitor& v) const override;

    // The target's rectangle in UI units, as of the last frame (none while nothing is found).
    const std::optional<engine::Rect>& target() const { return target_; }
    // Where a card of `cardSize` goes for a target at `target` in a column `columnSize` tall: its
    // centre in UI units.
    static engine::Vector2 PlaceCard(const engine::Rect& target, engine::Vector2 cardSize, float columnHeight);

private:
    std::optional<engine::Rect> findTarget() const;
    std::optional<engine::Rect> target_;
    // The renderers of what the pointer may point at, searched once while nothing changes.
    mutable engine::ComponentsInChildrenCache<engine::MeshRenderer> renderers_;
};

}  // namespace game
