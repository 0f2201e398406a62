#pragma once
// The top of a UI tree. Its rectangle is the UI column (480 units wide, centre origin, y up);
// the object sits at the world origin so a widget's world position is its place in UI units.
// Two kinds, as the game's screens expect: the widget toolkit's roots and the engine's own
// canvas; the pointer-over tests ask each kind separately.
#include "engine/core/component.h"

#include <vector>

namespace engine {

enum class UIRootKind { Toolkit, Canvas };

class UIRoot : public Component {
public:
    UIRootKind kind = UIRootKind::Toolkit;
    // Roots with a higher order draw on top.
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) const override;

    // Live, enabled roots, in drawing order.
    static std::vector<UIRoot*> Active();
};

}  // namespace engine
