#pragma once
// Places one UI container on an edge of the safe area, whatever the aspect ratio and notch.
//
// Both kinds live in the one UI toolkit (engine/ui); the kind picks the container and the rule:
//   WidgetToolkit — ContainerWidget, any Transform (a widget container): its centre goes to the
//                   top edge of the safe area, lowered under the banner when asked.
//   EngineCanvas  — ContainerCanvas, a RectTransform: its anchorMin / anchorMax say which edge it
//                   hugs. Its root's kind does not matter here; it matters to the pointer tests
//                   (IsMouseOverUI asks toolkit roots, IsMouseOverCanvas canvas roots).
// Either way the local position is the container's centre in UI units from its parent's centre
// (y up), so the container should sit directly under the root. Children of a container pinned
// to the top edge hang below its centre.
//
// The screen is the UI column (engine/ui/ui_screen.h): the window on a portrait window, the
// centred 9:16 column on a wider one, so the rules below work in the column. The landscape
// rules therefore apply only to a screen measured wider than tall, which the column never is;
// they are kept, reachable through CanvasPositionFor.
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"
#include "engine/ui/rect_transform.h"

namespace game {

class UIPosition : public engine::Component {
public:
    enum class UIType { WidgetToolkit = 0, EngineCanvas = 1 };

    UIType CurrentUIType = UIType::WidgetToolkit;
    float UIWidth = 480;            // reference width in portrait, UI units; above 0
    float UILandscapeHeight = 480;  // reference height in landscape, UI units; above 0
    engine::Vector3 Offset{0, 0, 0};
    engine::Ref<engine::Transform> ContainerWidget;
    engine::Ref<engine::RectTransform> ContainerCanvas;
    bool IsBannerAdapt = false;  // widget containers only: leave room for the top banner
    bool IsUpdate = false;       // canvas containers only: place again every frame
    engine::Vector3 SetVec{0, 0, 0};

    void Start() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) const override;

    void SetWidget();
    void SetCanvas();

    // The placement rules for a screen of w × h pixels, with the recorded safe area and banner
    // height; they read the fields above and move nothing.
    float WidgetYFor(float w, float h) const;
    engine::Vector3 CanvasPositionFor(float w, float h, engine::Vector2 anchorMin, engine::Vector2 anchorMax) const;

    // The screen the rules see now: the UI column's size in pixels.
    static engine::Vector2 ScreenPixels();

private:
    bool referenceSizesValid();
    bool reportedBadSizes_ = false;
};

}  // namespace game
