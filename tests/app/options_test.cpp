#include "app/options.h"

#include <gtest/gtest.h>

#include "kits/mapkit/map_config.h"

namespace {

int Parse(std::vector<std::string> args, app::Options& opt) {
    args.insert(args.begin(), "purrsuit");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return app::ParseOptions(static_cast<int>(argv.size()), argv.data(), opt);
}

TEST(Options, MapIsRepeatableKeepsItsOrderAndAMissingFileIsNoUsageError) {
    mapkit::Config().extracts.clear();
    app::Options opt;
    EXPECT_EQ(Parse({"--map", "/maps/first.osm.pbf", "--headless", "--map", "/missing/second.osm"}, opt), -1);
    EXPECT_EQ(mapkit::Config().extracts,
              (std::vector<std::filesystem::path>{"/maps/first.osm.pbf", "/missing/second.osm"}));
    mapkit::Config().extracts.clear();
    app::Options other;
    EXPECT_EQ(Parse({"--map"}, other), 2);  // a file is needed
    mapkit::Config().extracts.clear();
}

}  // namespace
