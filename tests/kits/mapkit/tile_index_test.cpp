#include "kits/mapkit/tile_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <set>

#include "support/temp_dir.h"

namespace mapkit {
namespace {
namespace fs = std::filesystem;

std::string IndexBytes(const fs::path& p) {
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
        EXPECT_EQ(IndexBytes(path), IndexBytes(dir.path() / "memory.tiles")) << "runs of " << run;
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

const ExtractStamp kStamp{1234, 5678, 9};
constexpr TileId kTile{kTileZoom, 70000, 45000};

void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

uint64_t Word(const std::string& image, size_t at) {
    uint64_t v = 0;
    std::memcpy(&v, image.data() + at, sizeof v);
    return v;
}
void PutWord(std::string& image, size_t at, uint64_t v) { std::memcpy(image.data() + at, &v, sizeof v); }

// Three records on one tile and one on its neighbour.
void WriteSmallIndex(const fs::path& path) {
    auto w = TileIndexWriter::Create(path, kStamp);
    ASSERT_TRUE(w.ok()) << w.message();
    for (const char* r : {"first record", "second record", "third record"}) ASSERT_TRUE((*w)->Add(r, {kTile}).ok());
    ASSERT_TRUE((*w)->Add("next door", {{kTileZoom, kTile.x + 1, kTile.y}}).ok());
    (*w)->Extend({47.1, 9.5});
    ASSERT_TRUE((*w)->Finish().ok());
}

std::vector<fs::path> Aside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path());
    return out;
}

// Damage inside the records or the references (which the header and table checks do not see) is
// found when the tile is read; the file is then set aside, once, so the next start builds it
// again, while the tiles it can still read stay readable this run.
TEST(TileIndex, DamagedRecordsAndReferencesAreFoundWhenReadAndTheFileSetAside) {
    testing_support::TempDir dir;
    WriteSmallIndex(dir / "good.tiles");
    const std::string good = IndexBytes(dir / "good.tiles");
    const size_t refsOffset = Word(good, 80), firstRecord = 128;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* expect;
    };
    const std::vector<Case> cases{
        {"a byte of a record", [&](std::string& b) { b[firstRecord + 8 + 2] ^= 0x20; }, "record at 0 is damaged"},
        {"a record's length", [&](std::string& b) { b[firstRecord] = 3; }, "record at 0 is damaged"},
        {"a reference", [&](std::string& b) { b[refsOffset + 1] ^= 0x01; }, "references of tile_17_70000_45000 are damaged"},
        // The same damage with every check rewritten to match: the bounds and the record's own
        // check still catch a reference that lands outside the records or inside one.
        {"a resealed reference past the end", [&](std::string& b) { PutWord(b, refsOffset, 1u << 30); ResealTileIndex(b); },
         "record offset 1073741824 out of range"},
        {"a resealed reference inside a record", [&](std::string& b) { PutWord(b, refsOffset, 3); ResealTileIndex(b); },
         "record at 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir run;
        std::string bytes = good;
        c.damage(bytes);
        WriteBytes(run / "index.tiles", bytes);
        auto opened = TileIndex::Open(run / "index.tiles", kStamp);
        ASSERT_EQ(opened.state, IndexState::Ok) << opened.why;
        auto records = opened.index->Records(kTile);
        ASSERT_FALSE(records.ok());
        EXPECT_NE(records.message().find(c.expect), std::string::npos) << records.message();
        EXPECT_FALSE(fs::exists(run / "index.tiles"));
        ASSERT_EQ(Aside(run.path()).size(), 1u);
        EXPECT_EQ(IndexBytes(Aside(run.path())[0]), bytes) << "kept as it was";
        EXPECT_FALSE(opened.index->Records(kTile).ok());
        auto neighbour = opened.index->Records({kTileZoom, kTile.x + 1, kTile.y});
        ASSERT_TRUE(neighbour.ok()) << neighbour.message();
        EXPECT_EQ(neighbour->at(0), "next door");
        EXPECT_EQ(Aside(run.path()).size(), 1u) << "set aside once";
        EXPECT_EQ(TileIndex::Open(run / "index.tiles", kStamp).state, IndexState::Missing);
    }
    // The undamaged index reads every record, from the file and from memory alike.
    for (bool fromFile : {true, false}) {
        auto opened = fromFile ? TileIndex::Open(dir / "good.tiles", kStamp) : TileIndex::OpenImage(good, kStamp);
        ASSERT_EQ(opened.state, IndexState::Ok) << opened.why;
        auto records = opened.index->Records(kTile);
        ASSERT_TRUE(records.ok()) << records.message();
        EXPECT_EQ(std::vector<std::string>(records->begin(), records->end()),
                  (std::vector<std::string>{"first record", "second record", "third record"}));
    }
    EXPECT_EQ(TileIndex::OpenImage(good.substr(0, 100), kStamp).state, IndexState::Broken);
}

// Runs `open` on a thread; should it block on the FIFO, the test opens the FIFO's other end,
// which frees it, and fails instead of hanging.
template <class F>
auto WithoutHanging(const fs::path& fifo, F open) {
    auto result = std::async(std::launch::async, open);
    if (result.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
        ADD_FAILURE() << "blocked on the FIFO " << fifo;
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    return result.get();
}

TEST(TileIndex, OnlyARegularFileIsOpenedNeverAFifoALinkOrAFolder) {
    testing_support::TempDir dir;
    WriteSmallIndex(dir / "good.tiles");
    ASSERT_EQ(::mkfifo((dir / "fifo.tiles").c_str(), 0600), 0);
    fs::create_symlink(dir / "good.tiles", dir / "link.tiles");
    fs::create_directory(dir / "folder.tiles");
    auto fifo = WithoutHanging(dir / "fifo.tiles", [&] { return TileIndex::Open(dir / "fifo.tiles", kStamp); });
    EXPECT_EQ(fifo.state, IndexState::Broken);
    EXPECT_EQ(fifo.why, "not a regular file (a FIFO)");
    auto link = TileIndex::Open(dir / "link.tiles", kStamp);
    EXPECT_EQ(link.state, IndexState::Broken);
    EXPECT_EQ(link.why, "not a regular file (a link)");
    EXPECT_EQ(TileIndex::Open(dir / "folder.tiles", kStamp).why, "not a regular file (a folder)");
    EXPECT_EQ(TileIndex::Open("/dev/zero", kStamp).why, "not a regular file (a device)");

    auto stamp = WithoutHanging(dir / "fifo.tiles", [&] { return StampOf(dir / "fifo.tiles"); });
    ASSERT_FALSE(stamp.ok());
    EXPECT_NE(stamp.message().find("fifo.tiles: not a regular file (a FIFO)"), std::string::npos) << stamp.message();
}

// A link (or anything) planted at the index's path or its scratch file's is neither followed nor
// truncated: the writer refuses, and the link's target keeps its bytes.
TEST(TileIndexWriter, APlantedLinkAtTheFileOrItsScratchIsNotFollowed) {
    testing_support::TempDir dir;
    const std::string precious = "the player's own file\n";
    WriteBytes(dir / "target", precious);
    fs::create_symlink(dir / "target", dir / "index.tiles");
    auto direct = TileIndexWriter::Create(dir / "index.tiles", kStamp);
    ASSERT_FALSE(direct.ok());
    EXPECT_NE(direct.message().find("already there"), std::string::npos) << direct.message();

    fs::create_symlink(dir / "target", dir / "other.tiles.refs");
    auto w = TileIndexWriter::Create(dir / "other.tiles", kStamp, 1);  // every reference spills
    ASSERT_TRUE(w.ok()) << w.message();
    auto added = (*w)->Add("a record", {kTile});
    ASSERT_FALSE(added.ok());
    EXPECT_NE(added.message().find("other.tiles.refs"), std::string::npos) << added.message();
    EXPECT_TRUE((*w)->writeFailed());
    EXPECT_EQ(IndexBytes(dir / "target"), precious);
    EXPECT_TRUE(fs::is_symlink(dir / "index.tiles"));
}

// The index leaves a margin of the disk free: refused at the start when the disk has less,
// stopped mid-way when writing would cut into it; the message gives the figures.
TEST(TileIndexWriter, LeavesTheFreeSpaceMarginOfItsDisk) {
    testing_support::TempDir dir;
    const std::string record(4000, 'r');
    struct Case {
        uint64_t freeBytes;
        bool creates, finishes;
    };
    for (const Case& c : {Case{1'000'000, false, false}, Case{DiskRoom::kMargin + 500'000, true, false},
                          Case{DiskRoom::kMargin + 50'000'000, true, true}}) {
        SCOPED_TRACE(c.freeBytes);
        DiskRoom room;
        uint64_t written = 0;  // the file's own growth, so the figure falls as it would
        room.freeBytes = [&](const fs::path& folder) {
            EXPECT_EQ(folder, dir.path());
            return c.freeBytes - std::min(c.freeBytes, written);
        };
        const fs::path path = dir / ("index-" + std::to_string(c.freeBytes) + ".tiles");
        auto w = TileIndexWriter::Create(path, kStamp, TileIndexWriter::kRunReferences, room);
        ASSERT_EQ(w.ok(), c.creates) << w.message();
        if (!w.ok()) {
            EXPECT_NE(w.message().find("has 1.0 MB free, and the map index leaves 64 MB free"), std::string::npos) << w.message();
            EXPECT_FALSE(fs::exists(path));
            continue;
        }
        engine::Result<void> r;
        for (int i = 0; i < 1000 && r.ok(); ++i) {
            r = (*w)->Add(record, {{kTileZoom, kTile.x + i % 30, kTile.y}});
            written = fs::file_size(path);
        }
        if (r.ok()) r = (*w)->Finish();
        EXPECT_EQ(r.ok(), c.finishes) << r.message();
        EXPECT_EQ((*w)->writeFailed(), !c.finishes);
        if (!c.finishes) {
            EXPECT_NE(r.message().find("the map index leaves 64 MB free"), std::string::npos) << r.message();
            EXPECT_LE(fs::file_size(path), 500'000u);
        }
    }
}

TEST(TileIndexWriter, AnIndexInMemoryReadsLikeTheFile) {
    testing_support::TempDir dir;
    WriteSmallIndex(dir / "file.tiles");
    auto w = TileIndexWriter::CreateInMemory(kStamp, 1);  // its scratch in memory too
    ASSERT_TRUE(w.ok()) << w.message();
    EXPECT_EQ((*w)->OpenWritten().state, IndexState::Broken) << "nothing written yet";
    for (const char* r : {"first record", "second record", "third record"}) ASSERT_TRUE((*w)->Add(r, {kTile}).ok());
    ASSERT_TRUE((*w)->Add("next door", {{kTileZoom, kTile.x + 1, kTile.y}}).ok());
    (*w)->Extend({47.1, 9.5});
    ASSERT_TRUE((*w)->Finish().ok());
    auto opened = (*w)->OpenWritten();
    ASSERT_EQ(opened.state, IndexState::Ok) << opened.why;
    EXPECT_EQ(opened.index->fileSize(), fs::file_size(dir / "file.tiles"));
    auto records = opened.index->Records(kTile);
    ASSERT_TRUE(records.ok());
    EXPECT_EQ(records->size(), 3u);
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_EQ(e.path().filename(), "file.tiles");
}

// The inputs kept in tests/corpus/tile_index, in the fuzzer's form (a byte saying whether to
// reseal, then the image), are read tile by tile: "real-" ones (small real indexes) read whole;
// "damaged-" and "resealed-" ones (damage the checks once missed) open but fail on a tile;
// the fuzzer's findings open or are refused, and every tile reads or fails with a message.
TEST(TileIndex, CorpusIsReadWithoutACrash) {
    std::map<std::string, size_t> kinds;
    for (const auto& entry : fs::directory_iterator(fs::path(PURRSUIT_SOURCE_DIR) / "tests/corpus/tile_index")) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string input = IndexBytes(entry.path()), name = entry.path().filename().string();
        const std::string kind = name.starts_with("real-") ? "real" : name.starts_with("damaged-") || name.starts_with("resealed-") ? "damaged" : "found";
        ++kinds[kind];
        if (input.empty()) continue;
        std::string image = input.substr(1);
        if (input[0] & 1) ResealTileIndex(image);
        ExtractStamp stamp;
        if (image.size() >= 40) {
            std::memcpy(&stamp.size, image.data() + 16, 8);
            std::memcpy(&stamp.mtimeNs, image.data() + 24, 8);
            std::memcpy(&stamp.headHash, image.data() + 32, 8);
        }
        auto opened = TileIndex::OpenImage(image, stamp);
        if (kind != "found") {
            ASSERT_EQ(opened.state, IndexState::Ok) << opened.why;
        }
        if (opened.state != IndexState::Ok) {
            EXPECT_FALSE(opened.why.empty());
            continue;
        }
        size_t failed = 0;
        for (size_t i = 0; i < opened.index->tileCount(); ++i) {
            auto records = opened.index->Records(opened.index->tileAt(i));
            if (!records.ok()) ++failed;
            EXPECT_TRUE(records.ok() || records.message().starts_with("tile index: ")) << records.message();
        }
        if (kind != "found") {
            EXPECT_EQ(failed == 0, kind == "real") << failed << " tiles failed";
        }
    }
    EXPECT_GE(kinds["real"], 2u);
    EXPECT_GE(kinds["damaged"], 2u);
}

}  // namespace
}  // namespace mapkit
