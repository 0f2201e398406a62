// The immediate-mode GUI, the frame-rate label and the shipped fonts.
#include "engine/host/application.h"
#include "engine/time/time.h"
#include "engine/ui/ui_draw.h"
#include "ui_fixture.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

using namespace engine;
using ui_testing::UIFixture;

namespace {
// Checks the immediate-mode GUI, the frame-rate label, the fonts and the record of drawn widgets
// by stepping a headless engine and reading the results. This component issues its controls anew
// in OnGUI and counts a click when the button call returns true. GUI rectangles are measured from
// the top left, so its button covers x 20 to 140 and y 40 to 80.
class Menu : public Component {
public:
    int clicks = 0;
    void OnGUI() override {
        GUI::Box({10, 10, 200, 100}, "Debug");
        if (GUI::Button({20, 40, 120, 40}, "Spawn")) ++clicks;
    }
};

// Presses and releases at window pixels from the top left, as `tap` does.
void tapGui(UIFixture& f, float x, float y) {
    // Input positions count y from the bottom: in a window 800 pixels tall, y = 60 becomes 740.
    Vector2 p{x, static_cast<float>(Screen::height()) - y};
    Input::Enqueue({InputEvent::Type::MouseMove, 0, p});
    Input::Enqueue({InputEvent::Type::MouseDown, 0, p});
    f.step();
    Input::Enqueue({InputEvent::Type::MouseUp, 0, p});
    f.step();
}

TEST(OnGUI, AButtonReportsOneClickForATapOnItAndNoneBeside) {
    UIFixture f;
    auto* menu = GameObject::Create("Menu")->AddComponent<Menu>();
    f.step(2);
    EXPECT_EQ(UIDraw::stats().guiCalls, 2);
    tapGui(f, 80, 60);
    f.step();
    EXPECT_EQ(menu->clicks, 1);
    tapGui(f, 300, 60);
    f.step();
    EXPECT_EQ(menu->clicks, 1);
    // A quick click: pressed and released within one frame, as a real mouse often is.
    const Vector2 p{80, static_cast<float>(Screen::height()) - 60};
    Input::Enqueue({InputEvent::Type::MouseMove, 0, p});
    Input::Enqueue({InputEvent::Type::MouseDown, 0, p});
    Input::Enqueue({InputEvent::Type::MouseUp, 0, p});
    f.step(2);
    EXPECT_EQ(menu->clicks, 2);
    // Outside OnGUI the calls do nothing.
    EXPECT_FALSE(GUI::Button({20, 40, 120, 40}, "Spawn"));
}

struct RateCase {
    int frames;
    float seconds;
    Color tint;
};

TEST(ShowFPS, AveragesEachHalfSecondAndTintsByTheRate) {
    UIFixture f;
    auto* fps = GameObject::Create("FPS")->AddComponent<ShowFPS>();
    f.stepSeconds(0.5);
    EXPECT_NEAR(fps->fps(), 60, 1e-3);
    EXPECT_EQ(fps->tint(), Color::green());
    EXPECT_EQ(fps->text(), "60.0 FPS");
    // Slow frames: 1/20 s each (yellow), then 1/8 s (red). The game's time scale does not matter.
    Time::setTimeScale(0);
    // Both cases fill exactly one half-second window: 10 * 0.05 s and 4 * 0.125 s, for 20 and 8
    // FPS.
    for (RateCase c : {RateCase{10, 0.05f, Color::yellow()}, RateCase{4, 0.125f, Color::red()}}) {
        for (int i = 0; i < c.frames; ++i) Engine::Get().Step(c.seconds);
        EXPECT_NEAR(fps->fps(), 1 / c.seconds, 1e-2);
        EXPECT_EQ(fps->tint(), c.tint);
    }
    // The time scale is static state, so it is put back to 1 for whatever runs next.
    Time::setTimeScale(1);
}

TEST(Fonts, TheShippedFontsCarryTheLettersOfPlayerNames) {
    ASSERT_TRUE(UIFonts::shipped()) << "install fonts-dejavu-core";
    // The lookup without fallback returns null for a missing letter, where the ordinary one would
    // hand back a substitute glyph and hide the gap.
    for (ImFont* font : {UIFonts::Get(FontStyle::Regular), UIFonts::Get(FontStyle::Bold), UIFonts::Gui()})
        for (ImWchar c : {ImWchar('A'), ImWchar(0xEB), ImWchar(0x141), ImWchar(0x151), ImWchar(0x219), ImWchar(0x2014), ImWchar(0x20AC)})
            EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << "U+" << std::hex << c;
}

TEST(Fonts, TheMapsNamesAreWrittenWithTheirOwnLetters) {
    ASSERT_TRUE(UIFonts::shipped()) << "install fonts-dejavu-core";
    // Street and place names of real towns, as the map writes them (regular and bold).
    const std::string names = "St\u00e4dtle \u00c4ulestrasse Caf\u00e9 Gro\u00dfe Stra\u00dfe \u00d6hri \u00dcberg \u00fc \u00f6";
    for (ImFont* font : {UIFonts::Get(FontStyle::Regular), UIFonts::Get(FontStyle::Bold)})
        for (const char* p = names.data(), *end = p + names.size(); p < end;) {
            unsigned int c = 0;
            p += ImTextCharFromUtf8(&c, p, end);
            EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << "U+" << std::hex << c;
        }
    // Turned text draws every glyph with its halo: five quads a letter.
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushClipRectFullScreen();
    UIDrawContext ctx(&list, 1);
    ctx.TurnedText("St\u00e4dtle", {100, 100}, 0.5f, 18, FontStyle::Regular, Color::black(), Color::white(), 1.5f);
    EXPECT_EQ(list.VtxBuffer.Size, 7 * 5 * 4);
    EXPECT_GT(UIDrawContext::TextWidth("St\u00e4dtle", 18, FontStyle::Regular), 40);
}

TEST(Drawing, RecordsWhatWasDrawnAndSkipsHiddenWidgets) {
    UIFixture f;
    auto* label = UI::Create<Label>("Score", f.rootT(), {200, 40}, {0, 100});
    label->text = "1,250";
    label->style.outline = true;
    auto* hidden = UI::Create<Sprite>("Hidden", f.rootT(), {50, 50});
    hidden->Hide();
    f.step();
    ASSERT_EQ(UIDraw::drawn().size(), 1u);
    const DrawnWidget& d = UIDraw::drawn()[0];
    EXPECT_EQ(d.text, "1,250");
    // The label's centre is at pixel x = 240 and y = 400 - 100 = 300 from the top; taking off half
    // its size gives 140 and 280.
    EXPECT_EQ(d.pixels, (Rect{140, 280, 200, 40}));  // 480 × 800: one pixel per unit
    // Eight outline copies plus the text itself make nine passes, with four vertices per glyph: at
    // least 180.
    EXPECT_GE(UIDraw::stats().vertices, 9 * 4 * 5);   // five glyphs, outline drawn eight times around
}
}  // namespace
