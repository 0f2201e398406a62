#include "kits/mapkit/map_source.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>

#include "engine/log/log.h"
#include "engine/random/hash.h"
#include "kits/mapkit/tile_index.h"
#include "support/temp_dir.h"

namespace mapkit {
namespace {
namespace fs = std::filesystem;

const fs::path kFixture = fs::path(PURRSUIT_SOURCE_DIR) / "tests/kits/mapkit/fixtures/tiny_town.osm";

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// gcount() cuts the string down to the bytes really read, so a file shorter than n comes back
// whole and without trailing zeros.
std::string Head(const fs::path& p, size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

TEST(ChooseMapSource, BadMapFilesGiveTheProceduralTownWithAClearMessage) {
    testing_support::TempDir dir;
    const auto shipped = ShippedExtractPath();
    Write(dir / "empty.osm.pbf", "");
    // The beginning is genuine map data, so the reader has to notice the sudden end and not merely
    // a foreign format.
    Write(dir / "truncated.osm.pbf", Head(shipped, 100000));
    Write(dir / "notes.osm.pbf", "these are my notes, not a map\n");
    Write(dir / "notes.osm", "<html><body>not a map</body></html>\n");
    Write(dir / "picture.png", "\x89PNG\r\n");
    Write(dir / "broken.osm", Head(kFixture, 2000));
    struct Case {
        fs::path file;
        std::string expect;  // part of the message
    };
    const std::vector<Case> cases{
        {dir / "missing.osm.pbf", "not found"},
        {dir / "empty.osm.pbf", "is empty"},
        {dir / "truncated.osm.pbf", "could not be read"},
        {dir / "notes.osm.pbf", "could not be read"},
        {dir / "notes.osm", "could not be read"},
        {dir / "broken.osm", "could not be read"},
        {dir / "picture.png", "not an OpenStreetMap extract"},
        {dir.path(), "not a regular file"},
    };
    for (const Case& c : cases) {
        MapConfig config;
        config.extracts = {c.file};
        // The shipped extract covers kDemoLocation and would be chosen after the bad file, hiding
        // the fallback this loop is about.
        config.useShippedExtract = false;
        MapSourceChoice choice = ChooseMapSource(kDemoLocation, config, dir / "data");
        ASSERT_TRUE(choice.source) << c.file;
        EXPECT_EQ(choice.source->name(), "procedural") << c.file;
        const std::string text = Joined(choice.messages);
        // One joined text has to name the file, the reason and the fallback, whichever message
        // each of them is in.
        EXPECT_NE(text.find(c.file.string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.expect), std::string::npos) << text;
        EXPECT_NE(text.find("procedural town"), std::string::npos) << text;
        EXPECT_TRUE(choice.source->LoadTile(TileId::Containing(kDemoLocation)).ok());
    }
}

TEST(ChooseMapSource, TakesTheFirstExtractCoveringThePositionElseTheTown) {
    testing_support::TempDir dir;
    MapConfig config;
    config.extracts = {kFixture};  // covers a village near 47.0, 8.0 only
    // Starts below zero so that a first report of 0 passes; from then on a fraction may repeat but
    // not fall.
    double last = -1;
    auto progress = [&](double f, const std::string& text) {
        EXPECT_GE(f, last) << text;
        last = f;
    };
    // The fixture comes first but lies elsewhere, so the shipped extract is taken; passing over an
    // extract for that reason leaves no message.
    MapSourceChoice vaduz = ChooseMapSource(kDemoLocation, config, dir / "data", progress);
    EXPECT_EQ(vaduz.source->name(), "osm:liechtenstein.osm.pbf");
    EXPECT_TRUE(vaduz.messages.empty());
    EXPECT_EQ(last, 1.0);

    MapSourceChoice village = ChooseMapSource({47.00052, 8.00052}, config, dir / "data");
    EXPECT_EQ(village.source->name(), "osm:tiny_town.osm");

    MapSourceChoice sydney = ChooseMapSource({-33.86, 151.21}, config, dir / "data");
    EXPECT_EQ(sydney.source->name(), "procedural");
    // Neither extract reaches Sydney, which gives one message for both, listing them in the order
    // they were tried.
    ASSERT_EQ(sydney.messages.size(), 1u);
    EXPECT_NE(sydney.messages[0].find("no map extract covers -33.86000, 151.21000"), std::string::npos) << sydney.messages[0];
    EXPECT_NE(sydney.messages[0].find("tiny_town.osm, liechtenstein.osm.pbf"), std::string::npos) << sydney.messages[0];
}

TEST(ChooseMapSource, ExtractsComeFromTheOptionThenTheDataFolderThenTheShippedOne) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "maps");
    // Written b before a, while the expected list has a first: the folder's files come sorted by
    // name. Their content is no map, yet they are listed, so a candidate is not judged by what it
    // holds; readme.txt is left out.
    Write(dir / "maps/b.osm.pbf", "x");
    Write(dir / "maps/a.osm", "x");
    Write(dir / "maps/readme.txt", "x");
    MapConfig config;
    config.extracts = {"/given/first.osm.pbf", "/given/second.osm"};
    EXPECT_EQ(ExtractCandidates(config, dir.path()),
              (std::vector<fs::path>{"/given/first.osm.pbf", "/given/second.osm", dir / "maps/a.osm", dir / "maps/b.osm.pbf",
                                     ShippedExtractPath()}));
    config.useShippedExtract = false;
    config.extracts.clear();
    // A data folder that does not exist gives an empty list, not an error.
    EXPECT_EQ(ExtractCandidates(config, dir / "nothing"), std::vector<fs::path>{});
}

}  // namespace
}  // namespace mapkit

namespace mapkit {
namespace {
// The loading screen reads the extracts ahead; the map then finds them open and reads nothing.
TEST(ReadMapsAhead, IndexesEveryExtractOnceAndTheMapFindsItOpen) {
    testing_support::TempDir dir;
    MapConfig config;
    config.useShippedExtract = false;
    // A copy: the run's extract cache may hold the fixture itself, opened by a test before.
    fs::copy_file(kFixture, dir / "tiny_town.osm");
    config.extracts = {dir / "tiny_town.osm"};
    engine::Log::Clear();
    ReadMapsAhead(config, dir.path());
    ReadMapsAhead(config, dir.path());  // once per run
    FinishReadingAhead();
    EXPECT_EQ(MapReading().fraction(), 1.0);
    EXPECT_EQ(MapReading().text(), "Map ready");
    EXPECT_TRUE(fs::exists(MapIndexDir(dir.path())));
    const size_t indexed = engine::Log::Entries().size();
    auto choice = ChooseMapSource({47.0005, 8.0005}, config, dir.path());
    ASSERT_TRUE(choice.source);
    EXPECT_EQ(choice.source->name(), "osm:tiny_town.osm");
    for (const auto& e : engine::Log::EntriesSince(indexed))
        EXPECT_EQ(e.text.find("indexing"), std::string::npos) << e.text;
}
}  // namespace
}  // namespace mapkit

namespace mapkit {
namespace {
constexpr GeoCoordinate kFixturePlace{47.00052, 8.00052};

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> Entries(const fs::path& dir, const std::string& part = "") {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path());
    return out;
}

// Where OpenOsmExtract keeps the index of `extract` in `indexDir`.
fs::path IndexPath(const fs::path& extract, const fs::path& indexDir) {
    return indexDir / fmt::format("{}-{:016x}.tiles", extract.filename().string(), engine::Fnv1a(fs::weakly_canonical(extract).string()));
}

// Runs `open` on a thread; should it block on one of the FIFOs, the test opens the FIFO's other
// end, which frees it, and fails instead of hanging.
template <class F>
auto WithoutHanging(const std::vector<fs::path>& fifos, F open) {
    auto result = std::async(std::launch::async, open);
    while (result.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
        ADD_FAILURE() << "blocked on a FIFO";
        for (const auto& fifo : fifos)
            if (int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    }
    return result.get();
}

size_t BuildingsNear(const MapSource& source, GeoCoordinate at) {
    size_t n = 0;
    const TileId c = TileId::Containing(at);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            auto t = source.LoadTile({kTileZoom, c.x + dx, c.y + dy});
            EXPECT_TRUE(t.ok()) << t.message();
            if (t.ok()) n += t->buildings.size();
        }
    return n;
}

// A nearly full disk at the first start: the index refuses to take the room the save needs,
// says so in one line, and the shipped map is indexed into memory, so the player still walks
// the real streets of Vaduz and nothing is left in the index folder.
TEST(OpenOsmExtract, TheShippedMapIsIndexedIntoMemoryWhenItsIndexCannotBeWritten) {
    struct Case {
        const char* what;
        uint64_t freeBytes;
    };
    for (const Case& c : {Case{"too little room to start", 1'000'000}, Case{"room for a part", DiskRoom::kMargin + 300'000}}) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        ExtractOptions options;
        options.indexDir = dir / "map-index";
        options.disk.freeBytes = [&](const fs::path&) { return c.freeBytes; };
        const size_t mark = engine::Log::Count();
        auto opened = OpenOsmExtract(ShippedExtractPath(), options);
        ASSERT_TRUE(opened.ok()) << opened.message();
        EXPECT_EQ((*opened)->name(), "osm:liechtenstein.osm.pbf");
        EXPECT_TRUE((*opened)->Covers(kDemoLocation));
        EXPECT_GT(BuildingsNear(**opened, kDemoLocation), 50u);
        size_t lines = 0;
        for (const auto& e : engine::Log::EntriesSince(mark))
            if (e.text.find("indexing it into memory for this run") != std::string::npos) {
                ++lines;
                EXPECT_NE(e.text.find("MB free, and the map index leaves 64 MB free for the save"), std::string::npos) << e.text;
                EXPECT_EQ(e.text.find('\n'), std::string::npos);
            }
        EXPECT_EQ(lines, 1u);
        EXPECT_EQ(Entries(options.indexDir), std::vector<fs::path>{}) << "nothing is left on the full disk";
    }
}

// A link planted at the index's temporary name or its node locations' scratch is not followed:
// its target keeps its bytes, and the map is still read (into memory).
TEST(OpenOsmExtract, LinksPlantedAtTheTemporaryPathsAreNotFollowed) {
    for (const char* suffix : {"", ".locations"}) {
        SCOPED_TRACE(std::string("a link at .tmp-*") + suffix);
        testing_support::TempDir dir;
        const fs::path extract = dir / "town.osm", indexDir = dir / "map-index", target = dir / "target";
        fs::copy_file(kFixture, extract);
        fs::create_directory(indexDir);
        fs::permissions(indexDir, fs::perms::owner_all);
        const std::string precious = "not to be overwritten\n";
        std::ofstream(target) << precious;
        const std::string temporary = IndexPath(extract, indexDir).string() + fmt::format(".tmp-{}-", ::getpid());
        for (int n = 0; n < 200; ++n) fs::create_symlink(target, temporary + std::to_string(n) + suffix);
        ExtractOptions options;
        options.indexDir = indexDir;
        options.locationsOnDiskAbove = 0;  // the node locations go to their scratch file
        const size_t mark = engine::Log::Count();
        auto opened = OpenOsmExtract(extract, options);
        ASSERT_TRUE(opened.ok()) << opened.message();
        EXPECT_FALSE((*opened)->LoadTile(TileId::Containing(kFixturePlace))->buildings.empty());
        EXPECT_TRUE(engine::Log::Contains("left as it is); indexing it into memory for this run", mark));
        EXPECT_EQ(Bytes(target), precious);
        EXPECT_EQ(Entries(indexDir, ".tiles").size(), 200u) << "only the links";
    }
}

// The free-space figure set in the map kit's configuration reaches the index.
TEST(ChooseMapSource, ANearlyFullDiskStillPlaysTheShippedMap) {
    testing_support::TempDir dir;
    MapConfig config;
    config.indexDisk.freeBytes = [](const fs::path&) { return uint64_t{1'000'000}; };
    auto choice = ChooseMapSource(kDemoLocation, config, dir.path());
    EXPECT_EQ(choice.source->name(), "osm:liechtenstein.osm.pbf");
    EXPECT_TRUE(choice.messages.empty()) << Joined(choice.messages);
    EXPECT_EQ(Entries(MapIndexDir(dir.path()), ".tiles"), std::vector<fs::path>{});
}

// A FIFO at the index's path is never opened to wait on: it is set aside like any broken index,
// and the index is built in its place.
TEST(OpenOsmExtract, AFifoAtTheIndexPathIsSetAsideAndTheIndexBuilt) {
    testing_support::TempDir dir;
    const fs::path extract = dir / "town.osm", indexDir = dir / "map-index";
    fs::copy_file(kFixture, extract);
    fs::create_directory(indexDir);
    const fs::path index = IndexPath(extract, indexDir);
    ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0);
    ExtractOptions options;
    options.indexDir = indexDir;
    auto opened = WithoutHanging({index}, [&] { return OpenOsmExtract(extract, options); });
    ASSERT_TRUE(opened.ok()) << opened.message();
    EXPECT_FALSE((*opened)->LoadTile(TileId::Containing(kFixturePlace))->buildings.empty());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(index)));
    const auto aside = Entries(indexDir, ".unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(aside[0])));
}

// A FIFO or a device given as a map, or lying in maps/, is named and skipped, never waited on.
TEST(ChooseMapSource, AFifoOrADeviceAsAMapIsNamedAndSkipped) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "maps");
    const fs::path given = dir / "given.osm.pbf", lying = dir / "maps/lying.osm";
    ASSERT_EQ(::mkfifo(given.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(lying.c_str(), 0600), 0);
    MapConfig config;
    config.extracts = {given, "/dev/zero"};
    auto choice = WithoutHanging({given, lying}, [&] { return ChooseMapSource(kDemoLocation, config, dir.path()); });
    EXPECT_EQ(choice.source->name(), "osm:liechtenstein.osm.pbf");
    const std::string text = Joined(choice.messages);
    for (const std::string& named : {given.string() + ": not a regular file (a FIFO)", lying.string() + ": not a regular file (a FIFO)",
                                     std::string("/dev/zero: not a regular file (a device)")})
        EXPECT_NE(text.find(named), std::string::npos) << text;
}

// Damage found in a record sets the index aside and builds it again at once: the tiles of this
// run come whole (the same as from a sound index), and the next start finds the new index.
TEST(OpenOsmExtract, ADamagedRecordIsMendedInTheSameRunAndKeptForTheNext) {
    testing_support::TempDir dir;
    const fs::path extract = dir / "town.osm", indexDir = dir / "map-index";
    fs::copy_file(kFixture, extract);
    ExtractOptions options;
    options.indexDir = indexDir;
    auto sound = OpenOsmExtract(extract, options);
    ASSERT_TRUE(sound.ok()) << sound.message();
    const TileId centre = TileId::Containing(kFixturePlace);
    auto counts = [&](const MapSource& source) {
        std::vector<size_t> n;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                auto f = source.LoadTile({kTileZoom, centre.x + dx, centre.y + dy});
                EXPECT_TRUE(f.ok()) << f.message();
                if (f.ok()) n.insert(n.end(), {f->roads.size(), f->areas.size(), f->buildings.size(), f->pois.size()});
            }
        return n;
    };
    const auto expected = counts(**sound);
    const fs::path index = IndexPath(extract, indexDir);
    {
        std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(128 + 8 + 5);  // inside the first record
        f.write("\x5a\x5a", 2);
    }
    auto damaged = OpenOsmExtract(extract, options);
    ASSERT_TRUE(damaged.ok()) << damaged.message();
    const size_t mark = engine::Log::Count();
    EXPECT_EQ(counts(**damaged), expected);
    EXPECT_TRUE(engine::Log::Contains("is unreadable", mark));
    EXPECT_TRUE(engine::Log::Contains("map: indexing", mark));
    EXPECT_EQ(Entries(indexDir, ".unreadable-").size(), 1u);
    const size_t later = engine::Log::Count();
    auto next = OpenOsmExtract(extract, options);
    ASSERT_TRUE(next.ok()) << next.message();
    EXPECT_FALSE(engine::Log::Contains("map: indexing", later));
    EXPECT_EQ(counts(**next), expected);
}

// A stop asked for while the shipped extract is being indexed (from its first progress report,
// both passes still ahead) ends the indexing: no index and no temporary are left, and the next
// start indexes it whole.
TEST(OpenOsmExtract, AStopDuringIndexingLeavesNoHalfIndexAndTheNextStartIndexesAgain) {
    testing_support::TempDir dir;
    const fs::path extract = dir / "liechtenstein.osm.pbf", indexDir = dir / "map-index";
    fs::copy_file(ShippedExtractPath(), extract);
    std::atomic<bool> stop{false};
    int reportsAfterStop = 0;
    ExtractOptions options;
    options.indexDir = indexDir;
    options.stop = &stop;
    options.progress = [&](double, const std::string&) {
        if (stop) ++reportsAfterStop;
        stop = true;
    };
    auto stopped = OpenOsmExtract(extract, options);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.message(), kMapReadingStopped);
    EXPECT_LE(reportsAfterStop, 1) << "the reading went on block after block";
    EXPECT_EQ(Entries(indexDir, ".tiles"), std::vector<fs::path>{}) << "a half index or its temporary was left";
    EXPECT_FALSE(fs::exists(IndexPath(extract, indexDir)));

    options.progress = {};
    stop = false;
    const size_t mark = engine::Log::Count();
    auto next = OpenOsmExtract(extract, options);
    ASSERT_TRUE(next.ok()) << next.message();
    EXPECT_TRUE(engine::Log::Contains("map: indexed", mark));
    EXPECT_TRUE((*next)->Covers({47.1410, 9.5209}));
    EXPECT_EQ(Entries(indexDir, ".tmp-"), std::vector<fs::path>{});
}

// When the data folder's map-index is not ours (another user's, or a link), every start uses the
// same folder of this user's own under the temporary folder instead of leaving a new one each time.
TEST(OpenOsmExtract, AForeignIndexFolderGivesOneTemporaryFolderPerUserReusedByEveryStart) {
    enum class Foreign { OtherUser, Link };
    for (Foreign foreign : {Foreign::OtherUser, Foreign::Link}) {
        if (foreign == Foreign::OtherUser && ::getuid() != 0) continue;  // only root can give a folder away
        SCOPED_TRACE(foreign == Foreign::Link ? "a link" : "another user's");
        testing_support::TempDir dir;
        const fs::path extract = dir / "town.osm", tmp = dir / "tmp", wanted = dir / "data/map-index", elsewhere = dir / "elsewhere";
        fs::copy_file(kFixture, extract);
        fs::create_directories(tmp);
        fs::create_directories(elsewhere);
        fs::create_directories(wanted.parent_path());
        if (foreign == Foreign::Link) {
            fs::create_directory_symlink(elsewhere, wanted);
        } else {
            fs::create_directory(wanted);
            ASSERT_EQ(::chown(wanted.c_str(), 54321, 54321), 0);
        }
        const char* before = ::getenv("TMPDIR");
        const std::string saved = before ? before : "";
        ::setenv("TMPDIR", tmp.c_str(), 1);
        ExtractOptions options;
        options.indexDir = wanted;
        size_t mark = engine::Log::Count();
        for (int start = 0; start < 3; ++start) {
            mark = engine::Log::Count();
            auto opened = OpenOsmExtract(extract, options);
            EXPECT_TRUE(opened.ok()) << opened.message();
        }
        if (before) ::setenv("TMPDIR", saved.c_str(), 1);
        else ::unsetenv("TMPDIR");
        EXPECT_TRUE(engine::Log::Contains("from its tile index", mark)) << "the last start reads the first one's index";
        const fs::path mine = tmp / fmt::format("purrsuit-map-index-{}", ::getuid());
        EXPECT_EQ(Entries(tmp), std::vector<fs::path>{mine});
        EXPECT_EQ(fs::status(mine).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(Entries(mine, ".tiles").size(), 1u);
        EXPECT_TRUE(fs::is_empty(elsewhere));
        if (foreign == Foreign::OtherUser) {
            EXPECT_TRUE(fs::is_empty(wanted));
        }
    }
}

}  // namespace
}  // namespace mapkit
