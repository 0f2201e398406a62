#include "kits/mapkit/tile_index.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "support/temp_dir.h"

namespace mapkit {
namespace {
namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Features spread over overlapping tile ranges, some listing a tile twice, written with the
// references held in memory, in runs of a few and in runs of one: the files must be the same
// bytes, and every tile must list exactly its features in file order.
TEST(TileIndexWriter, SpilledRunsMergeIntoTheSameIndexAsOneRunInMemory) {
    testing_support::TempDir dir;
    const ExtractStamp stamp{1234, 5678, 9};
    std::map<std::pair<int32_t, int32_t>, std::vector<std::string>> expected;
    auto build = [&](const fs::path& path, size_t run, size_t& spilled) {
        auto w = TileIndexWriter::Create(path, stamp, run);
        ASSERT_TRUE(w.ok()) << w.message();
        for (int f = 0; f < 300; ++f) {
            std::vector<TileId> tiles;
            const int32_t x0 = 70000 + (f * 37) % 23, y0 = 45000 + (f * 11) % 17;
            for (int i = 0; i < 1 + f % 5; ++i) tiles.push_back({kTileZoom, x0 + i % 3, y0 + i / 3});
            if (f % 7 == 0) tiles.push_back(tiles.front());  // listed twice, stored once
            const std::string record = "feature " + std::to_string(f);
            ASSERT_TRUE((*w)->Add(record, tiles).ok());
            if (run == TileIndexWriter::kRunReferences) {
                std::set<std::pair<int32_t, int32_t>> once;
                for (const TileId& t : tiles)
                    if (once.insert({t.x, t.y}).second) expected[{t.x, t.y}].push_back(record);
            }
        }
        (*w)->Extend({47.1, 9.5});
        spilled = (*w)->spilledRuns();
        ASSERT_TRUE((*w)->Finish().ok());
    };
    size_t spilled = 0;
    build(dir.path() / "memory.tiles", TileIndexWriter::kRunReferences, spilled);
    EXPECT_EQ(spilled, 0u);
    for (size_t run : {1u, 7u, 64u}) {
        const fs::path path = dir.path() / ("run" + std::to_string(run) + ".tiles");
        build(path, run, spilled);
        EXPECT_GT(spilled, 1u) << run;
        EXPECT_EQ(Bytes(path), Bytes(dir.path() / "memory.tiles")) << "runs of " << run;
    }
    // No scratch file is left beside the index.
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_EQ(e.path().extension(), ".tiles") << e.path();

    auto opened = TileIndex::Open(dir.path() / "run1.tiles", stamp);
    ASSERT_EQ(opened.state, IndexState::Ok) << opened.why;
    EXPECT_EQ(opened.index->tileCount(), expected.size());
    for (const auto& [tile, records] : expected) {
        auto got = opened.index->Records({kTileZoom, tile.first, tile.second});
        ASSERT_TRUE(got.ok()) << got.message();
        EXPECT_EQ(std::vector<std::string>(got->begin(), got->end()), records) << tile.first << "," << tile.second;
    }
    EXPECT_FALSE(TileIndexWriter::Create(dir.path() / "none.tiles", stamp, 0).ok());
}

}  // namespace
}  // namespace mapkit
