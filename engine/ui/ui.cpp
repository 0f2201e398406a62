/*
 * Connects the UI to the engine, builds widget objects and answers questions about what is on
 * screen. InstallUI sets up the drawing pass, the text query and a service that adds pointer
 * processing at boot. The factories create the object and its RectTransform first, then add the
 * root or widget component. Pointer tests and Dump run the layout themselves before they use its
 * rectangles.
 */
#include "engine/ui/ui.h"

#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "engine/render/render_system.h"
#include "engine/input/input.h"
#include "engine/script/field_writer.h"
#include "engine/tween/tween.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_present.h"

#include <fmt/format.h>

#include <ostream>

namespace engine {

void RegisterUIScriptCommands();

void InstallUI() {
    // The service added below doubles as the mark that installation is done, so a second call adds
    // no second set of hooks.
    if (Services::Has("ui")) return;
    InstallTweens();  // alpha tweens
    // The widgets and OnGUI draw in the renderer's GUI pass, after every camera.
    RenderSystem::Register();
    RenderSystem::SetGuiPass([] { UIDraw::Frame(); });
    UIPresenter::Install();
    // Asked at the time of the query, so the answer follows the focus and turns false when the
    // focused field is disabled.
    Input::SetTextWantedQuery([] { return TextInput::Focused() != nullptr; });
    Services::Add({"ui",
                   [] {
                       // Clears pointer state from an earlier run before this boot's processing
                       // stage is added.
                       UIInput::Reset();
                       Engine::Get().AddStage(Stage::Activation, [] { UIInput::Process(); });
                   },
                   [] { UIInput::Reset(); }});
    RegisterUIScriptCommands();
}

UIRoot* UI::CreateRoot(const std::string& name, UIRootKind kind) {
    GameObject* o = GameObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = UIScreen::size();
    auto* root = o->AddComponent<UIRoot>();
    root->kind = kind;
    return root;
}

GameObject* UI::CreateObject(const std::string& name, Transform* parent, Vector2 size, Vector2 position) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    o->transform()->localPosition = {position.x, position.y, 0};
    return o;
}

Panel* UI::CreateVeil(const std::string& name, Transform* parent, float darkness, int order) {
    auto* p = Create<Panel>(name, parent, {0, 0});
    p->rectTransform()->SetStretch();
    p->rectTransform()->fillsWindow = true;
    p->drawBackground = true;
    p->color = {0, 0, 0, darkness};
    p->blocksPointer = true;
    // A negative order, the default, leaves a plain veil without a Modal component.
    if (order >= 0) p->gameObject()->AddComponent<Modal>()->order = order;
    return p;
}

ScrollView* UI::CreateScrollView(const std::string& name, Transform* parent, Vector2 size, Vector2 position) {
    auto* view = Create<ScrollView>(name, parent, size, position);
    GameObject* content = GameObject::Create("Content", view->transform());
    // Positions count from the parent's centre with y up, so half the height puts the content's
    // origin at the view's top edge: 200 for a view 400 high.
    content->transform()->localPosition = {0, size.y * 0.5f, 0};
    view->content = Ref<Transform>(content->transform());
    return view;
}

Widget* UI::FindWidget(std::string_view path) {
    // A scene object found by path decides the result: if it carries no widget, the answer is null
    // and the UI roots are not searched.
    if (GameObject* o = GameObject::Find(path)) return o->GetComponent<Widget>();
    // Here the path is relative to each root. An inactive match is passed over, so a later root
    // can still supply the widget.
    for (UIRoot* root : UIRoot::Active())
        if (Transform* t = root->transform()->Find(std::string(path)); t && t->gameObject()->activeInHierarchy())
            return t->gameObject()->GetComponent<Widget>();
    return nullptr;
}

namespace {
bool over(Vector2 inputPixels, UIRootKind kind) {
    // A button that closed its panel on this frame's quick click still owns that press.
    if (UIInput::PressOfThisFrameWasOver(inputPixels, kind)) return true;
    // Widgets may have moved, appeared or gone since the last layout, and the hit test needs their
    // present rectangles.
    UILayout::Run();
    // Converts input pixels to UI units first; passing the kind limits the test to roots of that
    // kind.
    return UILayout::HitTest(UIScreen::InputToUI(inputPixels), &kind) != nullptr;
}
}  // namespace

bool UI::IsPointerOverWidget() { return IsPointerOverWidget(Input::mousePosition()); }
bool UI::IsPointerOverWidget(Vector2 p) { return over(p, UIRootKind::Toolkit); }
bool UI::IsPointerOverCanvas() { return IsPointerOverCanvas(Input::mousePosition()); }
bool UI::IsPointerOverCanvas(Vector2 p) { return over(p, UIRootKind::Canvas); }

Vector2 UI::ScreenCentre(Widget* w) {
    const Rect& r = w->worldRect();
    return UIScreen::UIToGUI({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

void UI::Dump(std::ostream& out) {
    // Rounds to hundredths, 12.3456 to 12.35, so tiny float differences seldom change the output.
    auto f = [](float v) { return FormatFloat(std::round(v * 100) / 100); };
    for (auto& e : UILayout::Run()) {
        if (!e.visible) continue;
        Rect px = UIDraw::ToPixels(e.rect);
        // The ui group gives centre and size, the px group corner and size: a UI rectangle at (0,
        // 0) of 100 by 40 prints as ui(50, 20, 100, 40).
        out << e.widget->gameObject()->path() << " | " << e.widget->TypeName() << " | ui(" << f(e.rect.x + e.rect.width * 0.5f)
            << ", " << f(e.rect.y + e.rect.height * 0.5f) << ", " << f(e.rect.width) << ", " << f(e.rect.height) << ") | px("
            << f(px.x) << ", " << f(px.y) << ", " << f(px.width) << ", " << f(px.height) << ") | alpha=" << f(e.alpha);
        std::string text = e.widget->DisplayText();
        if (!text.empty()) out << " | text=\"" << text << "\"";
        out << "\n";
    }
}

}  // namespace engine
