/*
 * Builds a demonstration scene entirely in code: a few plain objects for reporting and
 * immediate-mode drawing, then one UI root with rows of widgets under it. Its pictures are
 * computed pixel by pixel, so it loads no image files. Most widgets are placed by offsets from the
 * root's centre with y up, while the title and footer hang on the column's edges. Callbacks write
 * what the user did to the log, and the list fills its rows through a pair of functions.
 */
#include "engine/ui/widget_gallery.h"

#include "engine/core/fields.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"

#include <fmt/format.h>

namespace engine {
namespace {
// Reports what the gallery's widgets did, so scripts can check it in the log.
class GalleryReporter : public Component {
public:
    int clicks = 0;
    void Clicked() {
        ++clicks;
        Log::Infof("gallery: button clicked {}", clicks);
    }
    void VisitFields(FieldVisitor& v) const override {
        v.Field("clicks", clicks);
    }
};

// The immediate-mode layer: a box and a button in window pixels.
class GalleryGUI : public Component {
public:
    void OnGUI() override {
        // Window pixels from the top left with y down, so neither rectangle follows the UI column.
        // The button spans 20 to 200 across and 70 to 102 down, inside the box's 10 to 210 and 40
        // to 110.
        Rect box{10, 40, 200, 70};
        GUI::Box(box, "OnGUI box");
        if (GUI::Button({20, 70, 180, 32}, "GUI button")) Log::Info("gallery: GUI button clicked");
    }
};

TextureRef checker() {
    auto t = Texture2D::Create(64, 64);
    t->name = "gallery-checker";
    // Integer division makes squares of 8 pixels: at (8, 0) the sum is 1, odd, so sand; at (8, 8)
    // it is 2, even, so blue.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t->SetPixel(x, y, ((x / 8) + (y / 8)) % 2 == 0 ? Color{0.16f, 0.35f, 0.63f, 1} : Color{0.9f, 0.78f, 0.47f, 1});
    t->Apply();
    return t;
}

// Two frames side by side: a paw-coloured square and a pale one.
SpriteAtlasRef atlas() {
    auto a = std::make_shared<SpriteAtlas>();
    auto t = Texture2D::Create(32, 16);
    t->name = "gallery-atlas";
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) t->SetPixel(x, y, x < 16 ? Color{0.86f, 0.47f, 0.24f, 1} : Color{0.98f, 0.94f, 0.82f, 1});
    t->Apply();
    a->texture = t;
    // These rectangles repeat the colour split at x = 16 above; if one moves without the other, a
    // frame shows both colours.
    a->add("paw", {0, 0, 16, 16});
    a->add("cream", {16, 0, 16, 16});
    return a;
}

Label* label(Transform* parent, const std::string& name, const std::string& text, Vector2 size, Vector2 at, float fontSize = 22) {
    auto* l = UI::Create<Label>(name, parent, size, at);
    l->text = text;
    l->style.size = fontSize;
    return l;
}

void buildGallery(Scene&) {
    // Made before the widgets because OkButton's click handler is bound to this component further
    // down.
    auto* reporter = GameObject::Create("Reporter")->AddComponent<GalleryReporter>();
    GameObject::Create("GUI")->AddComponent<GalleryGUI>();
    GameObject::Create("FPS")->AddComponent<ShowFPS>()->area = {10, 10, 200, 26};

    Transform* root = UI::CreateRoot("GalleryRoot")->transform();
    // The first child of the root, so at equal depth it is drawn before its siblings and stays
    // behind them.
    auto* back = UI::Create<Panel>("Background", root, {0, 0});
    back->rectTransform()->SetStretch();
    back->drawBackground = true;
    back->color = {0.12f, 0.13f, 0.17f, 1};

    auto* title = label(root, "Title", "Purrsuit widgets", {460, 50}, {0, 0}, 36);
    // Anchored to the middle of the top edge, so the title keeps its distance from the top at any
    // column height: its centre is 40 units down and half its height is 25, which leaves 15 above
    // it.
    title->rectTransform()->SetAnchor({0.5f, 1});
    title->rectTransform()->setAnchoredPosition({0, -40});
    title->style.font = FontStyle::Bold;
    title->style.outline = true;
    title->style.color = {1, 0.85f, 0.3f, 1};

    auto* wrapped = label(root, "Wrapped", "Zoë, Łukasz and Øyvind found a café cat — wrapped, left-aligned text.",
                          {440, 60}, {0, 300}, 20);
    wrapped->style.wrap = true;
    wrapped->style.align = TextAlign::UpperLeft;

    // Shapes in a grid.
    auto* shapes = UI::CreateObject("Shapes", root, {460, 70}, {0, 230});
    // The grid places the sprites, which is why they are created without a position. Seven cells
    // of 64 take 448 of the 460 units, and sprites 52 wide leave 12 between neighbours.
    auto* grid = shapes->AddComponent<Grid>();
    grid->cellWidth = 64;
    grid->cellHeight = 70;
    grid->columns = 7;
    const SpriteShape kinds[] = {SpriteShape::Rectangle, SpriteShape::RoundedRectangle, SpriteShape::Circle, SpriteShape::Ring,
                                 SpriteShape::Triangle, SpriteShape::Diamond, SpriteShape::Star};
    const Color colours[] = {{0.9f, 0.3f, 0.3f, 1}, {0.95f, 0.6f, 0.2f, 1}, {0.95f, 0.85f, 0.3f, 1}, {0.4f, 0.8f, 0.4f, 1},
                             {0.3f, 0.7f, 0.9f, 1}, {0.5f, 0.5f, 0.95f, 1}, {0.85f, 0.45f, 0.9f, 1}};
    // The bound must match both arrays, since a larger one would read past their ends, and the
    // grid's column count if the shapes are to stay in one row.
    for (int i = 0; i < 7; ++i) {
        auto* s = UI::Create<Sprite>(fmt::format("Shape{}", i), shapes->transform(), {52, 52});
        s->shape = kinds[i];
        s->color = colours[i];
    }

    auto pics = atlas();
    auto* paw = UI::Create<Sprite>("AtlasPaw", root, {60, 60}, {-190, 150});
    paw->SetSprite(pics, "paw");
    auto* cream = UI::Create<Sprite>("AtlasCream", root, {60, 60}, {-120, 150});
    cream->SetSprite(pics, "cream");
    cream->fillAmount = 0.5f;
    auto* picture = UI::Create<TextureWidget>("Picture", root, {90, 60}, {-30, 150});
    picture->texture = checker();

    auto* bar = UI::Create<ProgressBar>("Energy", root, {180, 24}, {130, 150});
    bar->SetValue(0.65f, false);
    // A fixed text that does not follow the bar: change it together with the 0.65 above. As a
    // child of the bar it moves, scales and fades with it.
    label(bar->transform(), "EnergyText", "65 / 100", {180, 24}, {0, 0}, 16);

    auto* ok = UI::Create<Button>("OkButton", root, {200, 60}, {-115, 70});
    ok->text = "Tap me";
    ok->textStyle.size = 26;
    ok->onClick.Add(reporter, &GalleryReporter::Clicked, "GalleryReporter.Clicked");
    auto* off = UI::Create<Button>("DisabledButton", root, {200, 60}, {115, 70});
    off->text = "Disabled";
    off->textStyle.size = 26;
    off->interactable = false;

    auto* toggle = UI::Create<Toggle>("SoundToggle", root, {200, 40}, {-115, 0});
    toggle->text = "Sound";
    toggle->SetIsOn(true, false);
    auto* slider = UI::Create<Slider>("Volume", root, {200, 30}, {115, 0});
    slider->SetValue(0.4f, false);

    auto* name = UI::Create<TextInput>("Nickname", root, {440, 52}, {0, -70});
    name->placeholder = "Your nickname (12 letters)";
    // The placeholder states the same number, so change both. Limits count code points, not bytes:
    // "Zoë" uses 3 of the 12 although it takes 4 bytes.
    name->characterLimit = 12;
    name->style.size = 24;
    name->onSubmit.Add([](const std::string& t) { Log::Infof("gallery: nickname '{}'", t); });

    auto* list = UI::CreateScrollView("List", root, {440, 250}, {0, -240});
    list->backgroundColor = {0.2f, 0.21f, 0.27f, 1};
    // One function builds a cell and the other fills it for an index. Whatever depends on the
    // index belongs in the second, because the first is not told which row it builds for.
    list->SetDataSource(
        1000, {440, 50}, 1,
        [](Transform* content) {
            auto* cell = UI::Create<Panel>("Cell", content, {430, 44});
            cell->drawBackground = true;
            cell->rounding = 6;
            cell->color = {0.3f, 0.32f, 0.4f, 1};
            // Across a cell reaching from -215 to 215, the text takes -205 to 95 and the bar 100
            // to 200, so they stay 5 units apart.
            auto* text = label(cell->transform(), "Text", "", {300, 44}, {-55, 0}, 20);
            text->style.align = TextAlign::MiddleLeft;
            auto* energy = UI::Create<ProgressBar>("Bar", cell->transform(), {100, 14}, {150, 0});
            energy->rounding = 4;
            return cell->gameObject();
        },
        [](GameObject* cell, int index) {
            // The children are found by the names given when the cell was built, and the results
            // are used unchecked, so rename them in both places. Indices start at 0, so the first
            // row reads "Cat #1".
            cell->transform()->Find("Text")->gameObject()->GetComponent<Label>()->text = fmt::format("Cat #{}", index + 1);
            // Spreads the values without randomness, so a row shows the same one each time: index
            // 3 gives 111 % 100 = 11, so 0.11. The result stays between 0 and 0.99.
            cell->transform()->Find("Bar")->gameObject()->GetComponent<ProgressBar>()->SetValue(
                static_cast<float>((index * 37) % 100) / 100.0f, false);
        });

    // Added last so that it lies over the list where they meet. In a column 640 units high the
    // footer covers -320 to -276, while the list reaches from -115 down to -365.
    auto* footer = UI::Create<Panel>("Footer", root, {0, 44});
    footer->rectTransform()->anchorMin = {0, 0};
    footer->rectTransform()->anchorMax = {1, 0};
    footer->rectTransform()->setAnchoredPosition({0, 22});
    footer->drawBackground = true;
    // Makes the hit test stop at the footer, so a press on it does not reach the list rows
    // beneath.
    footer->blocksPointer = true;
    footer->color = {0.08f, 0.08f, 0.1f, 0.9f};
    label(footer->transform(), "FooterText", "Footer anchored to the bottom", {460, 44}, {0, 0}, 18)->style.color = {0.8f, 0.8f, 0.85f, 1};
}
}  // namespace

void RegisterWidgetGallery() { SceneManager::RegisterScene("UIGallery", buildGallery); }

}  // namespace engine
