// The script driver's UI commands on the widget gallery: tap-widget, type and dump ui.
#include "engine/script/script_driver.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/widget_gallery.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace engine;

namespace {
struct ScriptRunResult {
    bool loaded;
    bool failed;
    std::string failure;
    std::string out;
};

// `inspect` looks at the engine before the fixture tears it down.
ScriptRunResult runScript(const std::string& text, int width = 540, int height = 960,
                          const std::function<void()>& inspect = {}) {
    InstallUI();
    RegisterEngineScriptCommands();
    RegisterWidgetGallery();
    testing_support::SceneFixture f("UIGallery", ui_testing::windowOf(width, height));
    ScriptDriver d;
    auto loaded = d.LoadText(text, "ui.script");
    ScriptRunResult r{loaded.ok(), false, loaded.message(), ""};
    if (!r.loaded) return r;
    std::ostringstream out;
    for (int i = 0; i < 600 && d.BeforeFrame(out); ++i) f.step();
    r.failed = d.failed();
    if (r.failed) r.failure = d.failure();
    r.out = out.str();
    if (inspect) inspect();
    return r;
}

TEST(UIScript, TapWidgetPressesTheButtonCentreAndTypeFillsTheFocusedField) {
    auto r = runScript(
        "tap-widget GalleryRoot/OkButton\n"
        "wait 0.1\n"
        "tap-widget GalleryRoot/DisabledButton\n"
        "tap-widget GalleryRoot/Nickname\n"
        "type \"Zoë the ninth cat\"\n"
        "key return\n"
        "expect-log \"gallery: nickname 'Zoë the nint'\"\n"
        "dump ui\n");
    ASSERT_TRUE(r.loaded) << r.failure;
    EXPECT_FALSE(r.failed) << r.failure;
    EXPECT_TRUE(Log::Contains("gallery: button clicked 1"));
    EXPECT_FALSE(Log::Contains("gallery: button clicked 2"));  // the disabled one calls nothing
    // One line per visible widget, with its texts and rectangles.
    EXPECT_NE(r.out.find("GalleryRoot/OkButton | Button | ui(-115, 70, 200, 60) | px(28.13, 367.5, 225, 67.5) | alpha=1 | text=\"Tap me\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("GalleryRoot/Nickname | TextInput |"), std::string::npos);
    EXPECT_NE(r.out.find("text=\"Cat #1\""), std::string::npos);
    EXPECT_EQ(r.out.find("text=\"Cat #100\""), std::string::npos);  // far down the list: never built
}

TEST(UIScript, ClearErrorsForMissingWidgetsAndTypingWithoutFocus) {
    auto missing = runScript("tap-widget GalleryRoot/Nope\n");
    EXPECT_TRUE(missing.failed);
    EXPECT_NE(missing.failure.find("no active widget at 'GalleryRoot/Nope'"), std::string::npos) << missing.failure;
    auto unfocused = runScript("type hello\n");
    EXPECT_TRUE(unfocused.failed);
    EXPECT_NE(unfocused.failure.find("no text field has the focus"), std::string::npos);
    auto broken = runScript("type \"\xC3\"\n");
    EXPECT_FALSE(broken.loaded);
}

TEST(UIScript, TheGalleryKeepsItsColumnOnAWideWindowAndShowsTheFrameRate) {
    float fps = 0;
    int guiCalls = 0;
    auto r = runScript("wait 1\ntap-widget GalleryRoot/OkButton\nwait 0.1\ndump ui\n", 1920, 1080, [&] {
        guiCalls = UIDraw::stats().guiCalls;
        if (auto* counter = FindObjectOfType<ShowFPS>()) fps = counter->fps();
    });
    EXPECT_FALSE(r.failed) << r.failure;
    EXPECT_TRUE(Log::Contains("gallery: button clicked 1"));
    // 1080 tall: the column is 607.5 wide from x = 656.25, 1.265625 pixels per unit.
    EXPECT_NE(r.out.find("GalleryRoot/OkButton | Button | ui(-115, 70, 200, 60) | px(687.89, 413.44, 253.13, 75.94)"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(guiCalls, 3);  // the FPS label, the box and the GUI button
    EXPECT_NEAR(fps, 60, 1e-3);  // the manual clock runs 60 frames a second
}
}  // namespace
