// The feed that writes converted features into the tile index on a thread of its own: the file
// it makes is the one the reading thread made by writing each feature itself, and a failure of
// the disk reaches the reading thread instead of being lost on the writing one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kits/mapkit/osm/feature_feed.h"
#include "support/temp_dir.h"

namespace mapkit::osm {
namespace {
namespace fs = std::filesystem;

const ExtractStamp kStamp{1234, 5678, 9};

std::string FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Blocks of lines (their own tiles) and areas (a box of tiles), some tiles shared.
std::vector<std::vector<ReadyFeature>> Blocks() {
    std::vector<std::vector<ReadyFeature>> blocks;
    for (int b = 0; b < 40; ++b) {
        std::vector<ReadyFeature>& block = blocks.emplace_back();
        for (int i = 0; i < 25; ++i) {
            ReadyFeature f;
            f.record = "feature " + std::to_string(b) + "/" + std::to_string(i) + std::string(static_cast<size_t>(i * 7), 'x');
            const int32_t x = 70000 + b % 7, y = 45000 + i % 5;
            if (i % 3 == 0) {
                f.box = true;
                f.boxLow = {kTileZoom, x, y};
                f.boxHigh = {kTileZoom, x + i % 4, y + 2};
            } else {
                for (int k = 0; k < 1 + i % 6; ++k) f.tiles.push_back({kTileZoom, x + k, y});
            }
            f.low = {95000000 + b, 471000000 + i};
            f.high = {f.low.x + 1000, f.low.y + 1000};
            block.push_back(std::move(f));
        }
    }
    return blocks;
}

TEST(FeatureFeed, WritesTheFileTheReadingThreadWroteItselfAndCountsWhatItWrote) {
    testing_support::TempDir dir;
    const IndexCaps caps = CapsFor(1u << 30);
    // Tiny runs: many spill to scratch while the feed writes.
    auto direct = TileIndexWriter::Create(dir / "direct.tiles", kStamp, 7);
    auto fed = TileIndexWriter::Create(dir / "fed.tiles", kStamp, 7);
    ASSERT_TRUE(direct.ok() && fed.ok());
    uint64_t features = 0, references = 0;
    for (const auto& block : Blocks())
        for (const ReadyFeature& f : block) {
            std::vector<TileId> tiles = f.tiles;
            if (f.box)
                for (int32_t x = f.boxLow.x; x <= f.boxHigh.x; ++x)
                    for (int32_t y = f.boxLow.y; y <= f.boxHigh.y; ++y) tiles.push_back({kTileZoom, x, y});
            ASSERT_TRUE((*direct)->Add(f.record, tiles).ok());
            (*direct)->Extend({f.low.y * 1e-7, f.low.x * 1e-7});
            (*direct)->Extend({f.high.y * 1e-7, f.high.x * 1e-7});
            ++features;
            references += tiles.size();
        }
    ASSERT_TRUE((*direct)->Finish().ok());

    IndexBuildStats stats;
    {
        FeatureFeed feed(**fed, caps, 2);  // a short queue: the reading side waits for the writer
        for (auto& block : Blocks()) ASSERT_TRUE(feed.Push(std::move(block)));
        ASSERT_TRUE(feed.Finish(stats).ok());
    }
    ASSERT_TRUE((*fed)->Finish().ok());
    EXPECT_EQ(stats.features, features);
    EXPECT_EQ(stats.references, references);
    EXPECT_EQ(stats.overTileCap + stats.overIndexCap, 0u);
    EXPECT_TRUE(FileBytes(dir / "fed.tiles") == FileBytes(dir / "direct.tiles")) << "the fed index differs from the one written directly";
}

TEST(FeatureFeed, AFullDiskStopsTheFeedAndFinishSaysWhy) {
    testing_support::TempDir dir;
    DiskRoom room;
    room.freeBytes = [](const fs::path&) { return DiskRoom::kMargin + 200'000; };  // room for the header, not 1 MB of records
    auto writer = TileIndexWriter::Create(dir / "full.tiles", kStamp, TileIndexWriter::kRunReferences, room);
    ASSERT_TRUE(writer.ok()) << writer.message();
    FeatureFeed feed(**writer, CapsFor(1u << 30), 2);
    bool refused = false;
    for (int b = 0; b < 400 && !refused; ++b) {
        std::vector<ReadyFeature> block(10);
        for (ReadyFeature& f : block) {
            f.record.assign(4000, 'r');
            f.tiles = {{kTileZoom, 70000, 45000}};
        }
        refused = !feed.Push(std::move(block));
    }
    EXPECT_TRUE(refused) << "the feed took 16 MB of records on a disk with room for 0.2 MB";
    IndexBuildStats stats;
    auto finished = feed.Finish(stats);
    ASSERT_FALSE(finished.ok());
    EXPECT_NE(finished.message().find("the map index leaves 64 MB free"), std::string::npos) << finished.message();
    EXPECT_TRUE((*writer)->writeFailed());
}

}  // namespace
}  // namespace mapkit::osm
