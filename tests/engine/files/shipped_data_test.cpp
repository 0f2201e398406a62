#include "engine/files/shipped_data.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace {

const std::filesystem::path kSourceData = std::filesystem::path(PURRSUIT_SOURCE_DIR) / "data";

TEST(ShippedData, AnInstalledProgramReadsTheDataBesideItsPrefix) {
    testing_support::TempDir prefix;
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(prefix.path() / "share" / "purrsuit");
    // Only a folder, no data set in it: not an installation.
    EXPECT_EQ(engine::ShippedDataFolderFor(prefix.path() / "bin" / "purrsuit"), kSourceData);
    std::ofstream(prefix.path() / "share" / "purrsuit" / "gamedata.json") << "{}";
    EXPECT_EQ(engine::ShippedDataFolderFor(prefix.path() / "bin" / "purrsuit"), prefix.path() / "share" / "purrsuit");
}

TEST(ShippedData, AProgramOutsideAnInstallationReadsTheSourceTree) {
    EXPECT_EQ(engine::ShippedDataFolderFor({}), kSourceData);
    EXPECT_EQ(engine::ShippedDataFolderFor("/purrsuit"), kSourceData);
    // This test program lives in the build tree.
    EXPECT_EQ(engine::ShippedDataFolder(), kSourceData);
    EXPECT_TRUE(std::filesystem::is_regular_file(engine::ShippedDataFolder() / "gamedata.json"));
}

}  // namespace
