#pragma once
// Where the files the game ships with (the data set, the map extract) are read from. An
// installed game keeps them in <prefix>/share/purrsuit beside its <prefix>/bin, found from the
// running program's own path, so it starts from any folder; a build that is not installed reads
// the source tree's data/.
#include <filesystem>

namespace engine {

// <folder of the running program>/../share/purrsuit when it holds the data set, else the
// source tree's data folder.
std::filesystem::path ShippedDataFolder();

// The same choice for a given program path (the test's way in).
std::filesystem::path ShippedDataFolderFor(const std::filesystem::path& program);

}  // namespace engine
