// Extracts that are crafted or damaged: coordinates the reader cannot convert, lines and areas
// that ask for millions of tiles, and the inputs the fuzzers found.
#include <gtest/gtest.h>

#include <bzlib.h>
#include <zlib.h>

#include <fmt/format.h>
#include <protozero/pbf_writer.hpp>

#include <fstream>
#include <sstream>

#include "engine/log/log.h"
#include "kits/mapkit/map_source.h"
#include "support/temp_dir.h"

namespace mapkit {
namespace {
namespace fs = std::filesystem;

const fs::path kInputFixture = fs::path(PURRSUIT_SOURCE_DIR) / "tests/kits/mapkit/fixtures/tiny_town.osm";
constexpr GeoCoordinate kVillage{47.00052, 8.00052};

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes `text` as .osm, .osm.gz or .osm.bz2 by the name's ending.
void WriteExtract(const fs::path& p, const std::string& text) {
    const std::string name = p.string();
    if (name.ends_with(".gz")) {
        gzFile f = gzopen(name.c_str(), "wb");
        ASSERT_TRUE(f);
        gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
        gzclose(f);
    } else if (name.ends_with(".bz2")) {
        FILE* out = std::fopen(name.c_str(), "wb");
        ASSERT_TRUE(out);
        int error = 0;
        BZFILE* f = BZ2_bzWriteOpen(&error, out, 9, 0, 0);
        BZ2_bzWrite(&error, f, const_cast<char*>(text.data()), static_cast<int>(text.size()));
        BZ2_bzWriteClose(&error, f, 0, nullptr, nullptr);
        std::fclose(out);
    } else {
        std::ofstream(p, std::ios::binary) << text;
    }
}

std::string Osm(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" generator=\"test\">\n" + body + "</osm>\n";
}

// A street in the fixture's village that every crafted file below also holds: what is sound in
// a file is kept when the rest is left out.
const std::string kStreet =
    "<node id=\"1\" lat=\"47.0005\" lon=\"8.0000\"/>\n<node id=\"2\" lat=\"47.0005\" lon=\"8.0010\"/>\n";
const std::string kStreetWay =
    "<way id=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"highway\" v=\"residential\"/><tag k=\"name\" v=\"Sound Street\"/></way>\n";

engine::Result<std::shared_ptr<MapSource>> OpenIn(const fs::path& extract, const fs::path& indexDir) {
    ExtractOptions options;
    options.indexDir = indexDir;
    return OpenOsmExtract(extract, options);
}

size_t WarningsSince(size_t mark, std::string_view text) {
    size_t n = 0;
    for (const auto& e : engine::Log::EntriesSince(mark))
        if (e.level == engine::LogLevel::Warning && e.text.find(text) != std::string::npos) ++n;
    return n;
}

// Coordinates libosmium's converter cannot take safely (1e400 overflows inside it) or that lie
// off the Earth are refused before it sees them, naming the file, the element and the value, in
// plain and compressed XML alike.
TEST(ExtractInput, CoordinatesOutsideTheReadersRangeAreRefusedNamingTheElement) {
    testing_support::TempDir dir;
    struct Case {
        std::string element;
        std::string expect;  // part of the message
    };
    const std::vector<Case> refused{
        {"<node id=\"7\" lat=\"1e400\" lon=\"8.0\"/>", "node 7 on line 7 has lat=\"1e400\": a latitude is a decimal number from -90 to 90"},
        {"<node id=\"7\" lat=\"47.0\" lon=\"-1e400\"/>", "node 7 on line 7 has lon=\"-1e400\""},
        {"<node id=\"7\" lat=\"NaN\" lon=\"8.0\"/>", "lat=\"NaN\""},
        {"<node id=\"7\" lat=\"91\" lon=\"8.0\"/>", "lat=\"91\""},
        {"<node id=\"7\" lat=\"47\" lon=\"180.0000001\"/>", "a longitude is a decimal number from -180 to 180"},
        {"<node id=\"7\" lat=\"\" lon=\"8.0\"/>", "lat=\"\""},
        {"<node id=\"7\" lat=\"+47\" lon=\"8.0\"/>", "lat=\"+47\""},
        {"<node id=\"7\" lat=\"0x2F\" lon=\"8.0\"/>", "lat=\"0x2F\""},
        {"<node id=\"7\" lat=\"47 \" lon=\"8.0\"/>", "lat=\"47 \""},
        {"<node id=\"7\" lat=\"4.7e\" lon=\"8.0\"/>", "lat=\"4.7e\""},
        {"<node id=\"7\" lat=\"00000000047\" lon=\"8.0\"/>", "lat=\"00000000047\""},  // past the reader's digits
        {"<bounds minlat=\"1e400\" minlon=\"7\" maxlat=\"48\" maxlon=\"9\"/>", "bounds on line 7 has minlat=\"1e400\""},
        {"<way id=\"9\"><nd ref=\"1\" lat=\"99999999999e300\" lon=\"8\"/></way>", "nd ref 1 on line 7 has lat="},
        {"<node id=\"7\" lat=\"&#49;e400\" lon=\"8.0\"/>", "lat=\"1e400\""},  // as the XML reader sees it
    };
    int n = 0;
    for (const char* ending : {".osm", ".osm.gz", ".osm.bz2"})
        for (const Case& c : refused) {
            const fs::path extract = dir / fmt::format("bad{}{}", n++, ending);
            WriteExtract(extract, Osm(kStreet + kStreetWay + "\n" + c.element + "\n"));
            auto opened = OpenIn(extract, dir / "index");
            ASSERT_FALSE(opened.ok()) << c.element << ending;
            EXPECT_NE(opened.message().find(extract.string()), std::string::npos) << opened.message();
            EXPECT_NE(opened.message().find(c.expect), std::string::npos) << opened.message() << "\nwant: " << c.expect;
        }

    // Numbers the reader converts exactly are taken: an exponent, and a value below the format's
    // precision, which is 0 as 1e-9 would be.
    const fs::path fine = dir / "fine.osm.gz";
    WriteExtract(fine, Osm(kStreet + "<node id=\"3\" lat=\"4.70005e1\" lon=\"8001e-3\"/>\n"
                                     "<node id=\"4\" lat=\"1e-400\" lon=\"-0.0\"><tag k=\"tourism\" v=\"museum\"/>"
                                     "<tag k=\"name\" v=\"Null Island\"/></node>\n" + kStreetWay));
    auto opened = OpenIn(fine, dir / "index");
    ASSERT_TRUE(opened.ok()) << opened.message();
    auto zero = (*opened)->LoadTile(TileId::Containing({0, 0}));
    ASSERT_TRUE(zero.ok());
    ASSERT_EQ(zero->pois.size(), 1u);
    EXPECT_EQ(zero->pois[0].name, "Null Island");

    // In play, the refused file is named and the next extract is used.
    const fs::path town = dir / "town.osm";
    fs::copy_file(kInputFixture, town);
    MapConfig config;
    config.extracts = {dir / "bad0.osm", town};
    config.useShippedExtract = false;
    const MapSourceChoice choice = ChooseMapSource(kVillage, config, dir / "data");
    EXPECT_EQ(choice.source->name(), "osm:town.osm");
    ASSERT_EQ(choice.messages.size(), 1u);
    EXPECT_NE(choice.messages[0].find((dir / "bad0.osm").string()), std::string::npos) << choice.messages[0];
}

// A raw (uncompressed) PBF of one block of dense nodes, written field by field.
std::string Pbf(int32_t granularity, const std::vector<int64_t>& ids, const std::vector<int64_t>& lats,
                const std::vector<int64_t>& lons) {
    auto blob = [](const std::string& type, const std::string& data) {
        std::string blobBytes, header, out;
        {
            protozero::pbf_writer b(blobBytes);
            b.add_bytes(1, data);  // raw
            b.add_int32(2, static_cast<int32_t>(data.size()));
        }
        {
            protozero::pbf_writer h(header);
            h.add_string(1, type);
            h.add_int32(3, static_cast<int32_t>(blobBytes.size()));
        }
        const auto n = static_cast<uint32_t>(header.size());
        out += {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
        return out + header + blobBytes;
    };
    std::string head, block, group, dense, strings;
    {
        protozero::pbf_writer h(head);
        h.add_string(4, "OsmSchema-V0.6");
        h.add_string(4, "DenseNodes");
    }
    {
        protozero::pbf_writer d(dense);
        d.add_packed_sint64(1, ids.begin(), ids.end());
        d.add_packed_sint64(8, lats.begin(), lats.end());
        d.add_packed_sint64(9, lons.begin(), lons.end());
    }
    {
        protozero::pbf_writer g(group);
        g.add_message(2, dense);
    }
    {
        protozero::pbf_writer s(strings);
        s.add_bytes(1, "");
    }
    {
        protozero::pbf_writer b(block);
        b.add_message(1, strings);
        b.add_message(2, group);
        b.add_int32(17, granularity);
    }
    return blob("OSMHeader", head) + blob("OSMData", block);
}

// PBF coordinates are sums of deltas times the granularity, each step unchecked in the reader:
// a sum past 64 bits or a point off the Earth refuses the file, naming the node.
TEST(ExtractInput, PbfBlocksWhoseCoordinatesOverflowOrLieOffTheEarthAreRefused) {
    testing_support::TempDir dir;
    constexpr int64_t kMax = INT64_MAX;
    struct Case {
        std::string what;
        std::string bytes;
        std::string expect;  // empty: read
    };
    const std::vector<Case> cases{
        {"fine", Pbf(100, {5, 1}, {470000000, 10}, {80000000, 10}), ""},
        {"granularity", Pbf(INT32_MAX, {5}, {kMax / 1000}, {1}), "node 5 in block 1 has a latitude outside -90 to 90"},
        {"delta", Pbf(100, {5, 1}, {1, kMax}, {1, 1}), "node 6 in block 1 has latitudes that overflow when added up"},
        {"ids", Pbf(100, {kMax, kMax}, {1, 1}, {1, 1}), "the node after node 9223372036854775807 in block 1 has ids that overflow"},
        {"off the Earth", Pbf(100, {5}, {1}, {1800000001}), "node 5 in block 1 has a longitude outside -180 to 180"},
    };
    for (const Case& c : cases) {
        const fs::path extract = dir / (c.what + ".osm.pbf");
        std::ofstream(extract, std::ios::binary) << c.bytes;
        auto opened = OpenIn(extract, dir / "index");
        if (c.expect.empty()) {
            EXPECT_TRUE(opened.ok()) << c.what << ": " << opened.message();
            continue;
        }
        ASSERT_FALSE(opened.ok()) << c.what;
        EXPECT_NE(opened.message().find(extract.string()), std::string::npos) << opened.message();
        EXPECT_NE(opened.message().find(c.expect), std::string::npos) << opened.message() << "\nwant: " << c.expect;
    }
}

// A few kilobytes asking for millions of tile entries once took gigabytes and minutes: a line
// back and forth across 40 km, a line around the world, and a thousand copies of a 40 km forest.
// Each now gives a small index with the sound street in it and one line saying what was left.
TEST(ExtractInput, CraftedLinesAndAreasAreCappedAgainstTheExtractsSize) {
    testing_support::TempDir dir;
    const std::string far = "<node id=\"3\" lat=\"47.0\" lon=\"8.0\"/>\n<node id=\"4\" lat=\"47.4\" lon=\"8.5\"/>\n"
                            "<node id=\"5\" lat=\"47.4\" lon=\"8.0\"/>\n<node id=\"6\" lat=\"47.0\" lon=\"8.5\"/>\n"
                            "<node id=\"7\" lat=\"0.1\" lon=\"-179.9\"/>\n<node id=\"8\" lat=\"0.1\" lon=\"179.9\"/>\n";
    auto zigzag = [](int points) {
        std::string w = "<way id=\"2\">";
        for (int i = 0; i < points; ++i) w += i % 2 ? "<nd ref=\"4\"/>" : "<nd ref=\"3\"/>";
        return w + "<tag k=\"highway\" v=\"residential\"/></way>\n";
    };
    std::string rings;
    for (int i = 0; i < 1000; ++i)
        rings += fmt::format("<way id=\"{}\"><nd ref=\"3\"/><nd ref=\"6\"/><nd ref=\"4\"/><nd ref=\"5\"/><nd ref=\"3\"/>"
                             "<tag k=\"landuse\" v=\"forest\"/></way>\n", 10 + i);
    struct Case {
        std::string name, body, expect;
    };
    const std::vector<Case> cases{
        {"zigzag", zigzag(1800), "came after the index had its fill"},
        {"long_zigzag", zigzag(18000), "came after the index had its fill"},
        {"world_line",
         "<way id=\"2\"><nd ref=\"7\"/><nd ref=\"8\"/><tag k=\"highway\" v=\"primary\"/></way>\n", "1 span more than 65536 tiles each"},
        {"rings", rings, "came after the index had its fill for a file of"},
    };
    for (const Case& c : cases) {
        const fs::path extract = dir / (c.name + ".osm");
        WriteExtract(extract, Osm(kStreet + far + kStreetWay + c.body));
        const size_t mark = engine::Log::Count();
        auto opened = OpenIn(extract, dir / c.name);
        ASSERT_TRUE(opened.ok()) << c.name << ": " << opened.message();
        EXPECT_EQ(WarningsSince(mark, "left out of its map"), 1u) << c.name;
        EXPECT_EQ(WarningsSince(mark, c.expect), 1u) << c.name;
        uint64_t indexBytes = 0;
        for (const auto& e : fs::directory_iterator(dir / c.name)) indexBytes += e.file_size();
        // About 16 bytes of index a byte of extract, at least 4 MB (see CapsFor).
        EXPECT_LE(indexBytes, std::max<uint64_t>(5u << 20, 20 * fs::file_size(extract))) << c.name;
        auto street = (*opened)->LoadTile(TileId::Containing({47.0005, 8.0005}));
        ASSERT_TRUE(street.ok()) << street.message();
        EXPECT_TRUE(std::any_of(street->roads.begin(), street->roads.end(), [](const Road& r) { return r.name == "Sound Street"; }))
            << c.name;
    }

    // A compressed file made to unpack to a thousand times its size is not read at all.
    const fs::path bomb = dir / "bomb.osm.gz";
    WriteExtract(bomb, Osm(kStreet + std::string(80u << 20, ' ') + kStreetWay));
    auto opened = OpenIn(bomb, dir / "bomb");
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.message().find("it unpacks to more than 64 MB, a hundred times its size"), std::string::npos)
        << opened.message();
}

// Inputs the fuzzers found faults with, and their seeds: each file of tests/corpus/osm_xml and
// osm_pbf is read, and either reads ("ok" in its .expect) or is refused with the text there.
TEST(ExtractInput, TheFuzzCorporaReadOrAreRefusedWithTheirMessage) {
    testing_support::TempDir dir;
    int seen = 0;
    for (const char* folder : {"osm_xml", "osm_pbf"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(PURRSUIT_SOURCE_DIR) / "tests" / "corpus" / folder)) {
            if (entry.path().extension() == ".expect") continue;
            ++seen;
            std::string expect = Read(fs::path(entry.path()).replace_extension(".expect"));
            while (!expect.empty() && expect.back() == '\n') expect.pop_back();
            ASSERT_FALSE(expect.empty()) << entry.path() << " has no .expect beside it";
            // The reader takes the format from the name.
            const fs::path extract = dir / (entry.path().stem().string() + (folder == std::string("osm_xml") ? ".osm" : ".osm.pbf"));
            fs::copy_file(entry.path(), extract, fs::copy_options::overwrite_existing);
            auto opened = OpenIn(extract, dir / "index");
            if (expect == "ok") {
                EXPECT_TRUE(opened.ok()) << entry.path() << ": " << opened.message();
            } else {
                ASSERT_FALSE(opened.ok()) << entry.path();
                EXPECT_NE(opened.message().find(expect), std::string::npos) << entry.path() << "\n got: " << opened.message()
                                                                            << "\nwant: " << expect;
            }
        }
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace mapkit
