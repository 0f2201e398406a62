#pragma once
// Keeps the close-up camera turned towards the supply point it flies to.
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace game {

class SupplyCameraController : public engine::Component {
public:
    engine::Ref<engine::Transform> target;

    void Update() override {
        if (target) transform()->LookAt(target->position());
    }
};

}  // namespace game
