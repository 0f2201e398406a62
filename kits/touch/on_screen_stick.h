#pragma once
// An on-screen stick: a ring with a knob that follows the finger within the ring. Its value is
// the knob's offset over the ring's radius (length at most 1); released, it reads (0, 0).
#include "engine/ui/widget.h"

namespace kits::touch {

class OnScreenStick : public engine::Widget {
public:
    engine::Color ringColor{1, 1, 1, 0.35f};
    engine::Color knobColor{1, 1, 1, 0.8f};

    engine::Vector2 value() const { return _held ? _value : engine::Vector2{0, 0}; }
    bool held() const { return _held; }

    bool TakesInput() const override { return true; }
    bool AcceptsDrag() const override { return true; }
    void OnUIPress(engine::Vector2 at) override;
    void OnUIDrag(engine::Vector2 at, engine::Vector2 delta) override;
    void OnUIRelease(bool inside) override;
    void OnUICancel() override;
    void Draw(engine::UIDrawContext& ctx) const override;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void follow(engine::Vector2 at);
    engine::Vector2 _value{0, 0};
    bool _held = false;
};

}  // namespace kits::touch
