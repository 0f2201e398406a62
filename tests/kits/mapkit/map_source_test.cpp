#include "kits/mapkit/map_source.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/log.h"
#include "support/temp_dir.h"

namespace mapkit {
namespace {
namespace fs = std::filesystem;

const fs::path kFixture = fs::path(PURRSUIT_SOURCE_DIR) / "tests/kits/mapkit/fixtures/tiny_town.osm";

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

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
        config.useShippedExtract = false;
        MapSourceChoice choice = ChooseMapSource(kDemoLocation, config, dir / "data");
        ASSERT_TRUE(choice.source) << c.file;
        EXPECT_EQ(choice.source->name(), "procedural") << c.file;
        const std::string text = Joined(choice.messages);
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
    double last = -1;
    auto progress = [&](double f, const std::string& text) {
        EXPECT_GE(f, last) << text;
        last = f;
    };
    MapSourceChoice vaduz = ChooseMapSource(kDemoLocation, config, dir / "data", progress);
    EXPECT_EQ(vaduz.source->name(), "osm:liechtenstein.osm.pbf");
    EXPECT_TRUE(vaduz.messages.empty());
    EXPECT_EQ(last, 1.0);

    MapSourceChoice village = ChooseMapSource({47.00052, 8.00052}, config, dir / "data");
    EXPECT_EQ(village.source->name(), "osm:tiny_town.osm");

    MapSourceChoice sydney = ChooseMapSource({-33.86, 151.21}, config, dir / "data");
    EXPECT_EQ(sydney.source->name(), "procedural");
    ASSERT_EQ(sydney.messages.size(), 1u);
    EXPECT_NE(sydney.messages[0].find("no map extract covers -33.86000, 151.21000"), std::string::npos) << sydney.messages[0];
    EXPECT_NE(sydney.messages[0].find("tiny_town.osm, liechtenstein.osm.pbf"), std::string::npos) << sydney.messages[0];
}

TEST(ChooseMapSource, ExtractsComeFromTheOptionThenTheDataFolderThenTheShippedOne) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "maps");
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
