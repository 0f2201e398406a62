#pragma once
// A frame-rate label for debugging: the average rate over each half second (on the unscaled
// clock), tinted red below 10 frames per second, yellow below 30, green above.
#include "engine/core/component.h"
#include "engine/math/types.h"

#include <string>

namespace engine {

class ShowFPS : public Component {
public:
    float updateInterval = 0.5f;
    Rect area{10, 10, 220, 28};  // window pixels, top left
    float fontSize = 18;

    float fps() const { return fps_; }
    std::string text() const;
    Color tint() const;

    void Update() override;
    void OnGUI() override;
    void VisitFields(FieldVisitor& v) const override;

private:
    float fps_ = 0;
    float elapsed_ = 0;
    int frames_ = 0;
};

}  // namespace engine
