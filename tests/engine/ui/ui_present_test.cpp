// The UI on screen: the widget gallery drawn by the GL presenter in a window under a virtual
// display (portrait and wide), and headless on the offscreen context a screenshot makes. Each
// picture is checked where `dump ui` of the same run says the widgets are.
#include "support/png.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>


#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::ReadFile;

struct PixelRect {
    float x, y, w, h;  // window pixels from the top left
    int px(float fx) const { return static_cast<int>(x + w * fx); }
    int py(float fy) const { return static_cast<int>(y + h * fy); }
};

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    std::map<std::string, PixelRect> widgets;  // by path, from `dump ui`
    std::string log;

    struct RGB {
        int r, g, b;
    };
    RGB at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    const PixelRect& widget(const std::string& path) const {
        static const PixelRect none{0, 0, 1, 1};
        auto it = widgets.find(path);
        EXPECT_NE(it, widgets.end()) << path << " missing from dump ui";
        return it == widgets.end() ? none : it->second;
    }
};

enum class Where { Window, Offscreen };

// Runs the gallery at `size` and reads back its screenshot and `dump ui`; the exit code is returned.
int shootGallery(Where where, const std::string& size, Picture& pic) {
    const testing_support::TempDir dir;
    const std::string scriptPath = (dir / "gallery.script").string(), outPath = (dir / "gallery.out").string(),
                      shot = (dir / "gallery.png").string();
    std::ofstream(scriptPath) << "wait 1\nscreenshot " << shot << "\ndump ui\nquit\n";
    std::string cmd = where == Where::Window ? "xvfb-run -a -s \"-screen 0 1920x1080x24\" " : "";
    // A data folder of its own: the game locks its folder, and parallel tests must not share one.
    const std::string dataDir = (dir / "data").string();
    cmd += std::string(PURRSUIT_BINARY) + (where == Where::Offscreen ? " --headless" : "") + " --scene UIGallery --size " + size +
           " --data-dir " + dataDir + " --script " + scriptPath + " > " + outPath + " 2>&1";
    int code = std::system(cmd.c_str());
    pic.log = ReadFile(outPath);
    if (code != 0) return code;

    testing_support::RgbImage image;
    if (!testing_support::LoadPng(shot, image)) return -1;
    pic.w = image.w;
    pic.h = image.h;
    pic.rgb = std::move(image.rgb);

    static const std::regex line(R"(^(\S+) \| \w+ \| ui\([^)]*\) \| px\(([-\d.]+), ([-\d.]+), ([-\d.]+), ([-\d.]+)\))");
    std::istringstream in(pic.log);
    for (std::string l; std::getline(in, l);)
        if (std::smatch m; std::regex_search(l, m, line))
            pic.widgets.emplace(m[1], PixelRect{std::stof(m[2]), std::stof(m[3]), std::stof(m[4]), std::stof(m[5])});
    return 0;
}

void expectColour(const Picture& pic, int x, int y, Picture::RGB want, const char* what) {
    Picture::RGB got = pic.at(x, y);
    EXPECT_NEAR(got.r, want.r, 3) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 3) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 3) << what << " at " << x << "," << y;
}

// What every gallery picture shows, wherever the layout put it.
void checkGallery(const Picture& pic, int width, int height) {
    ASSERT_EQ(pic.w, width);
    ASSERT_EQ(pic.h, height);
    std::set<int> colours;
    for (size_t i = 0; i + 2 < pic.rgb.size(); i += 3 * 7) colours.insert(pic.rgb[i] << 16 | pic.rgb[i + 1] << 8 | pic.rgb[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "the picture is (nearly) one flat colour";

    // The button's normal fill (Button::normalColor 0.22, 0.45, 0.85) beside its label.
    const PixelRect& ok = pic.widget("GalleryRoot/OkButton");
    expectColour(pic, ok.px(0.05f), ok.py(0.5f), {56, 115, 217}, "button fill");
    // The column's background panel just above the button.
    expectColour(pic, ok.px(0.5f), static_cast<int>(ok.y) - 4, {31, 33, 43}, "background");
    // A scroll view cell, inside the list's scissor (0.3, 0.32, 0.4).
    const PixelRect& cell = pic.widget("GalleryRoot/List/Content/Cell");
    expectColour(pic, cell.px(0.5f), cell.py(0.15f), {77, 82, 102}, "first list cell");

    // The checker picture stands upright: its bottom-left cell is blue, its top-left one sand.
    const PixelRect& checker = pic.widget("GalleryRoot/Picture");
    Picture::RGB top = pic.at(checker.px(0.03f), checker.py(0.03f)), bottom = pic.at(checker.px(0.03f), checker.py(0.97f));
    EXPECT_GT(top.r, top.b + 60) << "top-left of the picture";
    EXPECT_GT(bottom.b, bottom.r + 60) << "bottom-left of the picture";

    // Atlas frames show nothing of their neighbours, however far they are scaled up: the paw
    // frame's right edge stays paw-coloured beside the pale frame, the pale one's left edge pale.
    const PixelRect& paw = pic.widget("GalleryRoot/AtlasPaw");
    const PixelRect& cream = pic.widget("GalleryRoot/AtlasCream");
    for (int dx = 1; dx <= 3; ++dx) {
        expectColour(pic, static_cast<int>(paw.x + paw.w) - dx, paw.py(0.5f), {219, 120, 61}, "paw frame's right edge");
        expectColour(pic, static_cast<int>(cream.x) + dx - 1, cream.py(0.5f), {250, 240, 209}, "pale frame's left edge");
    }

    // The title's glyphs come from the font atlas: its yellow (1, 0.85, 0.3) fills part of the box.
    const PixelRect& title = pic.widget("GalleryRoot/Title");
    int yellow = 0, all = 0;
    for (int y = title.py(0); y < title.py(1); ++y)
        for (int x = title.px(0); x < title.px(1); ++x, ++all) {
            Picture::RGB c = pic.at(x, y);
            yellow += c.r > 220 && c.g > 180 && c.g < 235 && c.b < 110;
        }
    EXPECT_GT(yellow, all / 20) << "title text";
    EXPECT_LT(yellow, all / 2) << "title text";
}

bool haveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

TEST(UIPresent, GalleryInAPortraitWindow) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    Picture pic;
    ASSERT_EQ(shootGallery(Where::Window, "540x960", pic), 0) << pic.log;
    EXPECT_NE(pic.log.find("SDL x11 window"), std::string::npos) << pic.log;
    checkGallery(pic, 540, 960);
}

TEST(UIPresent, WideWindowShowsTheCentredColumnOverTheView) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    Picture pic;
    ASSERT_EQ(shootGallery(Where::Window, "1280x720", pic), 0) << pic.log;
    checkGallery(pic, 1280, 720);
    // The column is 720 × 9/16 = 405 pixels wide; the gallery has no camera, so beside it the
    // cleared screen shows.
    const PixelRect& back = pic.widget("GalleryRoot/Background");
    EXPECT_NEAR(back.x, (1280 - 405) / 2.0f, 1);
    EXPECT_NEAR(back.w, 405, 1);
    expectColour(pic, back.px(0) + 3, 360, {31, 33, 43}, "column's left edge");
    expectColour(pic, back.px(0) - 3, 360, {0, 0, 0}, "beside the column");
    expectColour(pic, back.px(1) + 3, 360, {0, 0, 0}, "beside the column");
}

TEST(UIPresent, HeadlessScreenshotDrawsTheUIOnTheOffscreenContext) {
    Picture pic;
    int code = shootGallery(Where::Offscreen, "540x960", pic);
    if (code != 0 && pic.log.find("no offscreen GL context") != std::string::npos) GTEST_SKIP() << pic.log;
    ASSERT_EQ(code, 0) << pic.log;
    checkGallery(pic, 540, 960);
}

}  // namespace
