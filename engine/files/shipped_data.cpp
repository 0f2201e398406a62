#include "engine/files/shipped_data.h"

#include <system_error>

namespace engine {

std::filesystem::path ShippedDataFolderFor(const std::filesystem::path& program) {
    std::error_code ec;
    if (!program.empty()) {
        auto installed = program.parent_path().parent_path() / "share" / "purrsuit";
        if (std::filesystem::is_regular_file(installed / "gamedata.json", ec)) return installed;
    }
    return std::filesystem::path(PURRSUIT_SOURCE_DIR) / "data";
}

std::filesystem::path ShippedDataFolder() {
    // The link names the program itself, wherever it was started from and by whatever name.
    std::error_code ec;
    static const std::filesystem::path folder = ShippedDataFolderFor(std::filesystem::read_symlink("/proc/self/exe", ec));
    return folder;
}

}  // namespace engine
