#pragma once
// The blinking face: shows `tex1` (eyes open) and, for `swapTime` seconds after every
// `interval` seconds, `tex2` (eyes shut), on the renderer of its object or `target`.
#include "engine/core/component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

#include <memory>

namespace game {

class Swap_Tex : public engine::Component {
public:
    std::shared_ptr<engine::Texture> tex1;
    std::shared_ptr<engine::Texture> tex2;
    float interval = 3.5f;
    float swapTime = 0.15f;
    // Seconds of the cycle already gone at start, so a crowd does not blink together.
    float phase = 0;
    engine::Ref<engine::MeshRenderer> target;

    bool showingSecond() const { return second_; }

    void Start() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void show(bool second);
    float clock_ = 0;
    bool second_ = false;
};

}  // namespace game
