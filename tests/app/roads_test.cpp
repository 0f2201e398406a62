// The roads through the game (tests/roads): each script plays one road from a fresh data folder
// and ends with `dump profile`. Run twice in two new folders it must print the same bytes, and its
// last profile must hold every value its NAME.expect.json names.
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

fs::path RoadsFolder() { return fs::path(PURRSUIT_SOURCE_DIR) / "tests" / "roads"; }

std::vector<std::string> RoadNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(RoadsFolder()))
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadRoadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct RoadRun {
    int code = 0;
    std::string out;
};

RoadRun PlayRoad(const std::string& name, const fs::path& data) {
    const auto script = RoadsFolder() / (name + ".script");
    auto r = testing_support::RunCommand(std::string(PURRSUIT_BINARY) + " --headless --script " + script.string() +
                                         " --data-dir " + data.string() + " 2>/dev/null");
    return {r.code, r.out};
}

// The profile printed by the run's last `dump profile`: the last line that is a JSON object with
// a "User1" key.
nlohmann::json LastProfile(const std::string& out) {
    const auto at = out.rfind("\n{\"User1\"");
    if (at == std::string::npos) return {};
    const auto end = out.find('\n', at + 1);
    return nlohmann::json::parse(out.substr(at + 1, end - at - 1), nullptr, false);
}

// Every key of `expected` is in `actual` with the same value; nested objects compared the same
// way, arrays and plain values whole; the caught cats by their whole set of names. Each mismatch
// is named by its path.
void ExpectContains(const nlohmann::json& actual, const nlohmann::json& expected, const std::string& path,
                    std::vector<std::string>& misses) {
    if (!expected.is_object()) {
        if (actual != expected) misses.push_back(path + ": " + actual.dump() + " (expected " + expected.dump() + ")");
        return;
    }
    if (!actual.is_object()) {
        misses.push_back(path + ": " + actual.dump() + " is not an object");
        return;
    }
    // The cats caught are named whole: a road that should have released one must not keep it.
    if (path == "/caught")
        for (const auto& [key, value] : actual.items())
            if (!expected.contains(key)) misses.push_back(path + "/" + key + ": not expected");
    for (const auto& [key, value] : expected.items()) {
        if (!actual.contains(key)) {
            misses.push_back(path + "/" + key + ": missing");
            continue;
        }
        ExpectContains(actual[key], value, path + "/" + key, misses);
    }
}

class Road : public testing::TestWithParam<std::string> {};

TEST_P(Road, PlaysTheSameTwiceAndEndsWithTheExpectedProfile) {
    const std::string name = GetParam();
    const auto expected = nlohmann::json::parse(ReadRoadFile(RoadsFolder() / (name + ".expect.json")), nullptr, false);
    ASSERT_TRUE(expected.is_object()) << name << ".expect.json is not a JSON object";

    testing_support::TempDir dir;
    const RoadRun first = PlayRoad(name, dir / "first");
    ASSERT_EQ(first.code, 0) << first.out.substr(0, 3000);
    const RoadRun second = PlayRoad(name, dir / "second");
    ASSERT_EQ(second.code, 0) << second.out.substr(0, 3000);
    if (first.out != second.out) {
        const auto [a, b] = std::mismatch(first.out.begin(), first.out.end(), second.out.begin(), second.out.end());
        const auto at = static_cast<size_t>(a - first.out.begin());
        const auto from = at < 200 ? 0 : at - 200;
        ADD_FAILURE() << "the two runs differ from byte " << at << ":\n"
                      << first.out.substr(from, 400) << "\n-- second run --\n"
                      << second.out.substr(from, 400);
    }

    const auto profile = LastProfile(first.out);
    ASSERT_TRUE(profile.is_object()) << "no `dump profile` output:\n" << first.out.substr(0, 3000);
    std::vector<std::string> misses;
    ExpectContains(profile, expected, "", misses);
    for (const auto& miss : misses) ADD_FAILURE() << name << " profile " << miss;
}

INSTANTIATE_TEST_SUITE_P(Roads, Road, testing::ValuesIn(RoadNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
}  // namespace
