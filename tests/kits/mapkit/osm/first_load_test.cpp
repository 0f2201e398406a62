// The first load of the shipped extract as the workers make it: the same map as the one-thread
// reader made before, the same file on every run, a bar that only rises through its phases to
// 100 %, and a stop in any phase that leaves nothing half written.
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/random/hash.h"
#include "kits/mapkit/map_source.h"
#include "kits/mapkit/tile_index.h"
#include "support/temp_dir.h"

namespace mapkit {
namespace {
namespace fs = std::filesystem;

// The one index file in `dir` (empty when there is none or more).
fs::path OnlyIndex(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) found.push_back(e.path());
    return found.size() == 1 ? found.front() : fs::path();
}

std::string FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Tile by tile, each tile's records in byte order: what the map shows, whatever order the
// records were written in.
uint64_t TileDigest(const TileIndex& index) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < index.tileCount(); ++i) {
        const TileId t = index.tileAt(i);
        const uint32_t key[2] = {static_cast<uint32_t>(t.x), static_cast<uint32_t>(t.y)};
        h = engine::Fnv1a(std::string_view(reinterpret_cast<const char*>(key), sizeof key), h);
        auto records = index.Records(t);
        EXPECT_TRUE(records.ok()) << records.message();
        if (!records) return 0;
        std::vector<std::string_view> sorted = *records;
        std::sort(sorted.begin(), sorted.end());
        for (std::string_view r : sorted) {
            const auto length = static_cast<uint32_t>(r.size());
            h = engine::Fnv1a(std::string_view(reinterpret_cast<const char*>(&length), sizeof length), h);
            h = engine::Fnv1a(r, h);
        }
    }
    return h;
}

engine::Result<std::shared_ptr<MapSource>> FirstLoad(const fs::path& extract, const fs::path& indexDir, uint64_t onDiskAbove,
                                                     MapProgressFn progress = {}, const std::atomic<bool>* stop = nullptr) {
    ExtractOptions options;
    options.indexDir = indexDir;
    options.locationsOnDiskAbove = onDiskAbove;
    options.progress = std::move(progress);
    options.stop = stop;
    return OpenOsmExtract(extract, options);
}

// The digest of the index the one-thread reader built of the shipped extract (15188 tiles),
// before the workers converted the blocks.
constexpr uint64_t kSequentialReaderDigest = 0x0b44b86b6f2570a6ull;

TEST(FirstLoad, TheShippedExtractGivesTheSameTilesAsTheOneThreadReaderAndTheSameFileEveryRun) {
    testing_support::TempDir dir;
    const fs::path extract = dir / "liechtenstein.osm.pbf";
    fs::copy_file(ShippedExtractPath(), extract);
    std::string first;
    // Node locations in memory, then in the scratch file, as for a country.
    for (uint64_t onDiskAbove : {UINT64_MAX, uint64_t{0}}) {
        const fs::path indexDir = dir / fmt::format("index-{}", onDiskAbove == 0 ? "disk" : "memory");
        auto opened = FirstLoad(extract, indexDir, onDiskAbove);
        ASSERT_TRUE(opened.ok()) << opened.message();
        const fs::path file = OnlyIndex(indexDir);
        ASSERT_FALSE(file.empty());
        auto index = TileIndex::Open(file, *StampOf(extract));
        ASSERT_EQ(index.state, IndexState::Ok) << index.why;
        EXPECT_EQ(index.index->tileCount(), 15188u);
        EXPECT_EQ(TileDigest(*index.index), kSequentialReaderDigest);
        if (first.empty()) {
            first = FileBytes(file);
        } else {
            EXPECT_TRUE(FileBytes(file) == first) << "two first loads of one extract wrote different files";
        }
    }
}

TEST(FirstLoad, TheBarRisesThroughThePhasesToOneHundredPercent) {
    testing_support::TempDir dir;
    struct Report {
        double fraction;
        std::string text;
    };
    std::vector<Report> reports;
    auto opened = FirstLoad(ShippedExtractPath(), dir / "index", 0,
                            [&](double f, const std::string& text) { reports.push_back({f, text}); });
    ASSERT_TRUE(opened.ok()) << opened.message();
    ASSERT_FALSE(reports.empty());
    const std::vector<std::string> phases{"Reading relations", "Reading nodes", "Reading ways", "Sorting", "Writing tiles"};
    size_t phase = 0;
    int percent = -1;
    for (size_t i = 0; i < reports.size(); ++i) {
        const Report& r = reports[i];
        if (i > 0) {
            EXPECT_GE(r.fraction, reports[i - 1].fraction) << r.text;
        }
        EXPECT_TRUE(r.text.starts_with("liechtenstein.osm.pbf: ")) << r.text;
        const int shown = std::stoi(r.text.substr(r.text.find_last_of(' ') + 1));
        EXPECT_GE(shown, percent) << r.text;
        percent = shown;
        // Phases come in their order; the relations at the end of the file are read with the ways.
        size_t now = 0;
        while (now < phases.size() && r.text.find(phases[now]) == std::string::npos) ++now;
        ASSERT_LT(now, phases.size()) << r.text;
        if (now == 0 && phase >= 2) now = 2;
        EXPECT_GE(now, phase) << r.text << " came out of order";
        phase = now;
    }
    EXPECT_EQ(reports.back().fraction, 1.0);
    EXPECT_EQ(reports.back().text, "liechtenstein.osm.pbf: Writing tiles 100%");
    for (const auto& p : phases)
        EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [&](const Report& r) { return r.text.find(p) != std::string::npos; }))
            << p << " never shown";
}

// A stop asked for at the first report of each phase: the load fails as stopped within that
// phase, the index folder holds nothing (no half index, no temporary, no scratch), and the
// next start indexes the extract whole.
TEST(FirstLoad, AStopInAnyPhaseLeavesNoHalfIndex) {
    testing_support::TempDir dir;
    const fs::path extract = dir / "liechtenstein.osm.pbf";
    fs::copy_file(ShippedExtractPath(), extract);
    for (const std::string phase : {"Reading relations", "Reading nodes", "Reading ways", "Sorting", "Writing tiles"}) {
        const fs::path indexDir = dir / ("index-" + phase);
        std::atomic<bool> stop{false};
        std::string after;  // the first report once stopped
        auto stopped = FirstLoad(extract, indexDir, 0, [&](double f, const std::string& text) {
            if (stop && after.empty()) after = text;
            if (text.find(phase) != std::string::npos && f < 1) stop = true;
        }, &stop);
        ASSERT_TRUE(stop) << phase << " never reported";
        ASSERT_FALSE(stopped.ok()) << phase;
        EXPECT_EQ(stopped.message(), kMapReadingStopped) << phase;
        EXPECT_TRUE(after.empty() || after.find(phase) != std::string::npos) << phase << ": went on to " << after;
        EXPECT_EQ(OnlyIndex(indexDir), fs::path()) << phase << ": something was left in the index folder";
        EXPECT_TRUE(fs::is_empty(indexDir)) << phase;

        auto next = FirstLoad(extract, indexDir, 0);
        ASSERT_TRUE(next.ok()) << phase << ": " << next.message();
        EXPECT_TRUE((*next)->Covers({47.1410, 9.5209})) << phase;
    }
}

}  // namespace
}  // namespace mapkit
