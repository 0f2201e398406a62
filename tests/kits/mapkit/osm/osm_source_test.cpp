/*
 * Opens map extracts, loads tiles from them and checks both what the tiles hold and how the tile
 * index on disk behaves. The tests go through Open, which puts the index in a folder the test
 * picks; they then look at that folder with Files and at the log with LoggedSince. Log checks need
 * a mark taken just before the step under test, or lines from an earlier step would satisfy them.
 * Tests on the small fixture damage, touch or redirect its index and open it again. The Vaduz
 * tests share one index of the shipped extract, built before the first of them runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include "engine/log/log.h"
#include "kits/mapkit/map_source.h"
#include "support/temp_dir.h"

namespace mapkit {
namespace {
namespace fs = std::filesystem;

const fs::path kSourceFixture = fs::path(PURRSUIT_SOURCE_DIR) / "tests/kits/mapkit/fixtures/tiny_town.osm";
constexpr GeoCoordinate kSourcePlace{47.00052, 8.00052};

// A failure is recorded here with EXPECT, since gtest's ASSERT macros only work in functions
// returning void. The caller gets null and has to stop on it with ASSERT_TRUE before using the
// source.
std::shared_ptr<MapSource> Open(const fs::path& extract, const fs::path& indexDir) {
    ExtractOptions options;
    options.indexDir = indexDir;
    auto opened = OpenOsmExtract(extract, options);
    EXPECT_TRUE(opened.ok()) << opened.message();
    return opened.ok() ? *opened : nullptr;
}

// Matches on the file name alone and does not look into subfolders. The order is whatever the
// directory gives, so taking element 0 is meaningful only where a single match is expected. A
// missing folder throws.
std::vector<fs::path> Files(const fs::path& dir, const std::string& part) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path());
    return out;
}

// `from` is a value of Log::Count() taken earlier; only entries from there on are searched.
bool LoggedSince(size_t from, std::string_view text) { return engine::Log::Contains(text, from); }

TEST(OsmExtract, FixtureGivesBuildingsWithHolesHeightsRoadsAndOnlyNamedPlaces) {
    testing_support::TempDir dir;
    auto source = Open(kSourceFixture, dir.path());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->name(), "osm:tiny_town.osm");
    EXPECT_TRUE(source->Covers(kSourcePlace));
    EXPECT_FALSE(source->Covers({47.1, 8.0}));  // 11 km away: nothing there
    auto tile = source->LoadTile(TileId::Containing(kSourcePlace));
    ASSERT_TRUE(tile.ok()) << tile.message();

    // The multipolygon building keeps its courtyard and its "12 m"; the bow-tie is dropped; four
    // levels make 12 m too.
    const Building* courtyard = nullptr;
    for (const Building& b : tile->buildings)
        if (!b.footprint.holes.empty()) courtyard = &b;
    ASSERT_NE(courtyard, nullptr);
    EXPECT_FLOAT_EQ(courtyard->height, 12);
    EXPECT_EQ(courtyard->footprint.outer.size(), 5u);
    EXPECT_EQ(courtyard->footprint.holes[0].size(), 5u);
    std::vector<Building> all;
    // The tiles above and below are gathered too, so a building filed under a neighbour is still
    // counted. The total of two below also fails if one building is handed out by two of these
    // tiles.
    for (int dy = -1; dy <= 1; ++dy) {
        auto t = source->LoadTile({kTileZoom, tile->tile.x, tile->tile.y + dy});
        ASSERT_TRUE(t.ok());
        all.insert(all.end(), t->buildings.begin(), t->buildings.end());
    }
    EXPECT_EQ(all.size(), 2u) << "the self-crossing building is not a building";
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const Building& b) { return b.height == 12; }));

    ASSERT_EQ(tile->roads.size(), 1u);
    EXPECT_EQ(tile->roads[0].roadClass, RoadClass::Residential);
    EXPECT_EQ(tile->roads[0].name, "Dorfstrasse");

    // Named places only, no street furniture, the museum first, at most a dozen.
    EXPECT_EQ(tile->pois.size(), kMaxPoisPerTile);
    // A set hides repeats, so it can only tell which names are present. The check that the museum
    // appears once has to count over the list itself.
    std::set<std::string> names;
    for (const auto& p : tile->pois) names.insert(p.name);
    EXPECT_TRUE(names.count("Fixture Museum"));
    EXPECT_TRUE(names.count("Café Fixture"));
    for (const char* absent : {"Old Bench", "Bin", "Parkplatz", ""}) EXPECT_FALSE(names.count(absent)) << absent;
    EXPECT_EQ(tile->pois[0].name, "Fixture Museum");
    EXPECT_EQ(std::count_if(tile->pois.begin(), tile->pois.end(), [](const auto& p) { return p.name == "Fixture Museum"; }), 1)
        << "a place mapped twice is one supply point";
    EXPECT_EQ(tile->pois[0].category, "tourism=museum");
    std::set<std::string> keys;
    // insert gives false in `second` for a key already held, so two places in the tile sharing a
    // key fail here.
    for (const auto& p : tile->pois) EXPECT_TRUE(keys.insert(p.key).second) << p.key;
    EXPECT_TRUE(keys.count("n21:Café Fixture"));
}

TEST(OsmExtract, IndexIsReusedRebuiltWhenTheExtractChangesAndMovedAsideWhenBroken) {
    testing_support::TempDir dir;
    const fs::path extract = dir / "town.osm";
    fs::copy_file(kSourceFixture, extract);
    const fs::path indexDir = dir / "index";
    const TileId tile = TileId::Containing(kSourcePlace);

    // The mark is taken again before each later opening; with this first one kept, the indexing
    // line logged here would make the reuse check below fail.
    size_t mark = engine::Log::Count();
    auto first = Open(extract, indexDir);
    ASSERT_TRUE(first);
    EXPECT_TRUE(LoggedSince(mark, "map: indexing"));
    // This tile is the yardstick for the rest of the test: after each reuse or rebuild, places are
    // compared with it.
    const auto before = first->LoadTile(tile);
    ASSERT_TRUE(before.ok());
    ASSERT_EQ(Files(indexDir, ".tiles").size(), 1u);
    // The path is kept and damaged again and again below, which works only because a rebuilt index
    // takes the same name as the one it replaces.
    const fs::path index = Files(indexDir, ".tiles")[0];

    // A second start reads the index, not the extract.
    mark = engine::Log::Count();
    auto second = Open(extract, indexDir);
    ASSERT_TRUE(second);
    EXPECT_FALSE(LoggedSince(mark, "map: indexing"));
    EXPECT_TRUE(LoggedSince(mark, "from its tile index"));
    auto again = second->LoadTile(tile);
    ASSERT_TRUE(again.ok());
    ASSERT_EQ(again->pois.size(), before->pois.size());
    for (size_t i = 0; i < again->pois.size(); ++i) EXPECT_EQ(again->pois[i].key, before->pois[i].key);

    // A touched or grown extract is indexed again; a half-written index of a run that died while
    // indexing is cleared away.
    const fs::path deadRun = index.string() + ".tmp-999999999-0";
    std::ofstream(deadRun) << "half";
    // The bytes of the extract stay as they were, so its write time alone has to give the change
    // away.
    fs::last_write_time(extract, fs::last_write_time(extract) + std::chrono::seconds(5));
    mark = engine::Log::Count();
    ASSERT_TRUE(Open(extract, indexDir));
    EXPECT_TRUE(LoggedSince(mark, "changed since it was indexed"));
    EXPECT_FALSE(fs::exists(deadRun));
    // A newline at the end adds one byte without altering the map, yet the index must no longer
    // count as matching.
    std::ofstream(extract, std::ios::app) << "\n";
    mark = engine::Log::Count();
    ASSERT_TRUE(Open(extract, indexDir));
    EXPECT_TRUE(LoggedSince(mark, "changed since it was indexed"));

    // Broken indexes (bad magic, cut short, a damaged table) are kept aside and built anew.
    struct Damage {
        const char* what;
        std::function<void(const fs::path&)> apply;
    };
    const std::vector<Damage> damages{
        {"magic", [](const fs::path& p) { std::fstream(p, std::ios::in | std::ios::out | std::ios::binary).write("XXXX", 4); }},
        {"short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"tiny", [](const fs::path& p) { fs::resize_file(p, 10); }},
        {"table", [](const fs::path& p) {
             // Opening for both reading and writing keeps the file's contents; opening for writing
             // alone would empty it, and the test would no longer be about a damaged table.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             uint64_t refsOffset = 0;  // the tile table ends where the references begin
             f.seekg(88);
             f.read(reinterpret_cast<char*>(&refsOffset), 8);
             // The write lands inside the table's last bytes. With references starting at 1000,
             // for example, bytes 988 to 991 are overwritten and the header stays whole.
             f.seekp(static_cast<std::streamoff>(refsOffset - 12));
             f.write("\x7f\x7f\x7f\x7f", 4);
         }},
        {"version", [](const fs::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(8);
             // The length is given because the text contains zero bytes; as a plain C string it
             // would end after the first byte.
             f.write("\x09\0\0\0", 4);
         }},
    };
    // Each round damages the index that the round before rebuilt. The files set aside are not
    // cleared between rounds, so their number is one after the first damage and five after the
    // last.
    for (size_t i = 0; i < damages.size(); ++i) {
        damages[i].apply(index);
        mark = engine::Log::Count();
        auto reopened = Open(extract, indexDir);
        ASSERT_TRUE(reopened) << damages[i].what;
        EXPECT_TRUE(LoggedSince(mark, "unreadable")) << damages[i].what;
        EXPECT_EQ(Files(indexDir, ".unreadable-").size(), i + 1) << damages[i].what;
        auto t = reopened->LoadTile(tile);
        ASSERT_TRUE(t.ok()) << damages[i].what;
        EXPECT_EQ(t->pois.size(), before->pois.size()) << damages[i].what;
    }
    EXPECT_TRUE(Files(indexDir, ".tmp-").empty());
}

// The index is kept to its owner like the save; without a data folder it goes to a folder of
// this user's own under the temporary folder, never into one that somebody else planted there.
TEST(OsmExtract, IndexFoldersAreTheOwnersAndAPlantedLinkIsNotFollowed) {
    testing_support::TempDir dir;
    const fs::path extract = dir / "town.osm";
    fs::copy_file(kSourceFixture, extract);
    // The mask leaves only the read, write and execute bits, so a set-group or sticky bit on the
    // folder cannot upset the comparison.
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    ASSERT_TRUE(Open(extract, dir / "index"));
    EXPECT_EQ(mode(dir / "index"), fs::perms::owner_all);
    EXPECT_EQ(mode(Files(dir / "index", ".tiles")[0]), fs::perms::owner_read | fs::perms::owner_write);

    const fs::path tmp = dir / "tmp", elsewhere = dir / "elsewhere";
    fs::create_directories(tmp);
    fs::create_directories(elsewhere);
    // The link has to bear the very name the index folder would get, user id included, or the
    // reader would never come across it.
    fs::create_directory_symlink(elsewhere, tmp / fmt::format("purrsuit-map-index-{}", ::getuid()));
    ::setenv("TMPDIR", tmp.c_str(), 1);
    const size_t mark = engine::Log::Count();
    // An empty index folder stands for having no data folder. The extract must still open,
    // although the place its index would go to is taken.
    ASSERT_TRUE(Open(extract, {}));
    ::unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing is written through the planted link";
    // An empty target alone would also be seen if the reader had looked somewhere else; the log
    // line shows that it met the link and turned it down.
    EXPECT_TRUE(LoggedSince(mark, "is not a folder of this user's own"));
}

TEST(OsmExtract, DamagedRecordsAreFoundNamedAndBuiltAgainNotACrash) {
    testing_support::TempDir dir;
    auto source = Open(kSourceFixture, dir.path());
    ASSERT_TRUE(source);
    const TileId centre = TileId::Containing(kSourcePlace);
    // Counts by tile while the index is whole, in the order dy = -1, 0, 1, so the later loop finds
    // its tile's count at dy + 1.
    std::vector<size_t> sound;
    for (int dy = -1; dy <= 1; ++dy) {
        auto t = source->LoadTile({kTileZoom, centre.x, centre.y + dy});
        ASSERT_TRUE(t.ok()) << t.message();
        sound.push_back(t->roads.size() + t->buildings.size() + t->areas.size());
    }
    // Lets go of the source before its file is altered, so that the tiles below come from a fresh
    // opening of the damaged index.
    source.reset();
    const fs::path index = Files(dir.path(), ".tiles")[0];
    {  // scribble over the records (the header and tile table stay intact)
        std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
        // The junk covers bytes 128 to 527, written over what is there.
        f.seekp(128);
        const std::string junk(400, '\xee');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    source = Open(kSourceFixture, dir.path());
    ASSERT_TRUE(source);
    // Taken after the reopening, so the messages checked at the end must come from loading tiles:
    // this damage shows only once records are read.
    const size_t mark = engine::Log::Count();
    for (int dy = -1; dy <= 1; ++dy) {
        auto t = source->LoadTile({kTileZoom, centre.x, centre.y + dy});
        ASSERT_TRUE(t.ok()) << t.message();
        // Loading has to return the same number of features as before the damage, not merely
        // succeed with a poorer tile.
        EXPECT_EQ(t->roads.size() + t->buildings.size() + t->areas.size(), sound[static_cast<size_t>(dy + 1)]);
    }
    EXPECT_TRUE(engine::Log::Contains("tiny_town.osm", mark));
    EXPECT_TRUE(engine::Log::Contains("is unreadable", mark));
}

// The shipped extract, indexed once for the checks of central Vaduz.
class Vaduz : public ::testing::Test {
protected:
    // gtest calls this once for the whole suite, not once a test. If the opening fails, the shared
    // pointer inside is null, hence the check that starts each test.
    static void SetUpTestSuite() {
        dir = new testing_support::TempDir();
        source = new std::shared_ptr<MapSource>(Open(ShippedExtractPath(), dir->path()));
    }
    static void TearDownTestSuite() {
        // The source goes before the folder, because its index file lies in there.
        delete source;
        delete dir;
    }
    static testing_support::TempDir* dir;
    static std::shared_ptr<MapSource>* source;
};
testing_support::TempDir* Vaduz::dir = nullptr;
std::shared_ptr<MapSource>* Vaduz::source = nullptr;

TEST_F(Vaduz, CentralTileHasRealBuildingsRoadsAndPlaces) {
    ASSERT_TRUE(*source);
    auto& s = **source;
    EXPECT_TRUE(s.Covers(kDemoLocation));
    EXPECT_FALSE(s.Covers({47.3769, 8.5417}));  // Zurich
    EXPECT_FALSE(s.Covers({-33.86, 151.21}));

    const TileId centre = TileId::Containing(kDemoLocation);
    std::set<RoadClass> classes;
    // Collects distinct heights: if all buildings fell back to one default, the set would hold a
    // single value however many buildings there are.
    std::set<float> heights;
    std::set<std::string> places;
    size_t buildings = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            auto t = s.LoadTile({kTileZoom, centre.x + dx, centre.y + dy});
            ASSERT_TRUE(t.ok()) << t.message();
            EXPECT_LE(t->pois.size(), kMaxPoisPerTile);
            for (const auto& r : t->roads) classes.insert(r.roadClass);
            for (const auto& b : t->buildings) {
                heights.insert(b.height);
                EXPECT_GT(b.height, 0);
                EXPECT_GE(b.footprint.outer.size(), 4u);
            }
            buildings += t->buildings.size();
            for (const auto& p : t->pois) {
                places.insert(p.name);
                EXPECT_FALSE(p.name.empty());
                for (const char* furniture : {"amenity=bench", "amenity=parking", "amenity=waste_basket"})
                    EXPECT_NE(p.category, furniture);
            }
        }
    EXPECT_GT(buildings, 50u);
    EXPECT_GE(heights.size(), 4u) << "heights come from the tags, not one default";
    EXPECT_TRUE(classes.count(RoadClass::Footway));
    // Either class of the pair will do, so a street retagged to its near equivalent in a newer
    // extract does not fail the test.
    EXPECT_TRUE(classes.count(RoadClass::Residential) || classes.count(RoadClass::Service));
    EXPECT_TRUE(classes.count(RoadClass::Primary) || classes.count(RoadClass::Secondary));
    EXPECT_TRUE(places.count("Rathaus Vaduz")) << "the town hall is a place to walk to";
    EXPECT_TRUE(places.count("Kunstmuseum Liechtenstein"));
}

TEST_F(Vaduz, PlaceKeysAreStableAcrossLoadsAndRestarts) {
    ASSERT_TRUE(*source);
    const TileId centre = TileId::Containing(kDemoLocation);
    auto a = (*source)->LoadTile(centre);
    // Opens the same extract on the same index folder while the suite's source is still open,
    // which stands in for a restart.
    auto reopened = Open(ShippedExtractPath(), dir->path());
    ASSERT_TRUE(reopened);
    auto b = reopened->LoadTile(centre);
    ASSERT_TRUE(a.ok() && b.ok());
    // Without this, two empty tiles would agree and the loop would check nothing.
    ASSERT_FALSE(a->pois.empty());
    ASSERT_EQ(a->pois.size(), b->pois.size());
    for (size_t i = 0; i < a->pois.size(); ++i) {
        // Keys are compared position by position, so the order of the places has to be stable as
        // well as the keys.
        EXPECT_EQ(a->pois[i].key, b->pois[i].key);
        EXPECT_NE(a->pois[i].key.find(a->pois[i].name), std::string::npos);
    }
}

}  // namespace
}  // namespace mapkit
