// The game uses no network: the adverts and the analytics are local, and the only socket it opens
// is the one to gpsd for the position. No source outside the gpsd connection includes a header
// of the sockets, name lookups or an HTTP client, so a new network use cannot creep in unseen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

TEST(NetworkUse, OnlyTheGpsdConnectionIncludesASocketHeader) {
    const fs::path root(PURRSUIT_SOURCE_DIR);
    const fs::path allowed = fs::path("kits") / "location" / "gpsd_connection.cpp";
    static const std::regex network(
        R"(^\s*#\s*include\s*[<"](sys/socket\.h|netdb\.h|arpa/inet\.h|netinet/[^>"]+|curl/[^>"]+|sys/un\.h|ifaddrs\.h)[>"])");
    std::vector<std::string> offenders;
    size_t read = 0;
    for (const char* layer : {"engine", "kits", "game", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            ++read;
            const fs::path relative = fs::relative(entry.path(), root);
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);)
                if (std::regex_search(line, network) && relative != allowed)
                    offenders.push_back(relative.string() + ": " + line);
        }
    }
    EXPECT_GT(read, 100u) << "the sources were not found under " << root;
    for (const auto& o : offenders) ADD_FAILURE() << "a network header outside the gpsd connection: " << o;
}

}  // namespace
