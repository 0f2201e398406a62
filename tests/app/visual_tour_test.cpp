// The visual tour (tests/tour/tour.script) at both window shapes: every screenshot it names is
// written at the window's size, is a picture rather than a blank (many colours, nothing but one
// colour over most of it), and differs from the one before it (a tap that did nothing shows
// the same screen twice).
#include "support/png.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using testing_support::RgbImage;

fs::path TourScript() { return fs::path(PURRSUIT_SOURCE_DIR) / "tests" / "tour" / "tour.script"; }

std::vector<std::string> ShotsNamed() {
    std::vector<std::string> shots;
    std::ifstream in(TourScript());
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("screenshot ")) shots.push_back(line.substr(11));
    return shots;
}

// The share of the picture in its most common colour, and how many colours it has (every 5th
// pixel counted).
struct ColourSpread {
    double commonest = 0;
    size_t colours = 0;
};

ColourSpread SpreadOf(const RgbImage& image) {
    std::map<unsigned, size_t> counts;
    size_t seen = 0;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3 * 5, ++seen)
        ++counts[unsigned(image.rgb[i]) << 16 | unsigned(image.rgb[i + 1]) << 8 | image.rgb[i + 2]];
    size_t most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    return {seen ? double(most) / double(seen) : 1.0, counts.size()};
}

// The share of pixels that differ clearly (by more than 24 in a channel) between two pictures
// of one size.
double ChangedShare(const RgbImage& a, const RgbImage& b) {
    size_t changed = 0, pixels = a.rgb.size() / 3;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > 24) {
                ++changed;
                break;
            }
    return pixels ? double(changed) / double(pixels) : 0;
}

class VisualTour : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(VisualTour, EveryScreenIsWrittenAtTheWindowSizeAndShowsSomethingNew) {
    const auto [width, height] = GetParam();
    const auto shots = ShotsNamed();
    ASSERT_GE(shots.size(), 10u) << "the tour names its screenshots in " << TourScript();

    testing_support::TempDir dir;
    const auto out = testing_support::RunCommand(
        fmt::format("cd {} && {} --headless --size {}x{} --script {} --data-dir {} 2>&1", dir.path().string(),
                    PURRSUIT_BINARY, width, height, TourScript().string(), (dir / "data").string()));
    ASSERT_EQ(out.code, 0) << out.out.substr(out.out.size() > 3000 ? out.out.size() - 3000 : 0);

    RgbImage previous;
    std::string previousName;
    for (const auto& name : shots) {
        SCOPED_TRACE(name);
        RgbImage image;
        ASSERT_TRUE(testing_support::LoadPng((dir / name).string(), image)) << "not written or not a PNG";
        EXPECT_EQ(image.w, width);
        EXPECT_EQ(image.h, height);
        if (image.w != width || image.h != height) continue;
        const auto spread = SpreadOf(image);
        EXPECT_GE(spread.colours, 40u) << "too few colours for a screen of the game";
        EXPECT_LT(spread.commonest, 0.995) << "one colour covers all of it";
        if (!previousName.empty()) {
            EXPECT_GT(ChangedShare(previous, image), 0.003) << "shows the same as " << previousName;
        }
        std::printf("%s at %dx%d: %zu colours, the commonest on %.0f%%\n", name.c_str(), width, height,
                    spread.colours, spread.commonest * 100);
        previous = std::move(image);
        previousName = name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, VisualTour, testing::Values(std::pair{540, 960}, std::pair{1280, 720}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return fmt::format("{}x{}", info.param.first, info.param.second);
                         });
}  // namespace
