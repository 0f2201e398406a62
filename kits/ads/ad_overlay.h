#pragma once
// The advert service's screen: banner strips at the top and bottom edges and the full-screen
// card of an interstitial or a video (progress, close and skip buttons), drawn with the UI
// toolkit over everything else. It lives in the persistent scene, made the first time the
// service has something to show, and mirrors the presenter's state every frame.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Label;
class Panel;
class ProgressBar;
}  // namespace engine

namespace kits::ads {

class AdOverlay : public engine::Component {
public:
    static constexpr int kSortingOrder = 1000;

    // The overlay of this run, made on first use.
    static AdOverlay* Ensure();
    static AdOverlay* Current();

    void LateUpdate() override;
    void VisitFields(engine::FieldVisitor& v) const override;
    // Brings the widgets in line with what the service shows.
    void Sync();
    // Bound to the buttons.
    void CloseClicked();
    void SkipClicked();

private:
    struct Strip {
        engine::Ref<engine::Panel> panel;
        engine::Ref<engine::Label> text;
    };
    void build();
    void syncStrip(Strip& strip, bool top);

    Strip top_, bottom_;
    engine::Ref<engine::Panel> screen_, card_;
    engine::Ref<engine::Label> tag_, title_, body_, action_, countdown_;
    engine::Ref<engine::ProgressBar> progress_;
    engine::Ref<engine::Button> close_, skip_;
};

}  // namespace kits::ads
