// Script numbers: the mutated scripts that once overflowed or hung (tests/corpus/scripts) are
// refused at load with FILE:LINE, the value and the range; values at the edge still load.
#include "engine/input/sensors.h"
#include "engine/script/script_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
namespace fs = std::filesystem;

// Returns the whole file, or an empty string if it cannot be opened; the corpus test relies on
// that to notice an absent .expect file.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Both tests call this before LoadText, because a script's command names have to be registered by
// then.
void registerCommands() {
    RegisterEngineScriptCommands();
    Sensors::Register();
}

TEST(ScriptLimits, TheCorpusIsRefusedWithLineValueAndRange) {
    registerCommands();
    fs::path dir = fs::path(PURRSUIT_SOURCE_DIR) / "tests" / "corpus" / "scripts";
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".script") continue;
        ++seen;
        // Trailing newlines are stripped below, since editors add them and the error message has
        // none.
        std::string expect = read(fs::path(entry.path()).replace_extension(".expect"));
        while (!expect.empty() && expect.back() == '\n') expect.pop_back();
        // An empty expectation is a prefix of any message, so it would let the comparison below
        // pass unchecked.
        ASSERT_FALSE(expect.empty()) << entry.path() << " has no .expect beside it";
        ScriptDriver d;
        // The bare file name serves as the script's name, so the expected FILE:LINE does not
        // depend on where the source tree lives.
        auto loaded = d.LoadText(read(entry.path()), entry.path().filename().string());
        const std::string& error = loaded.message();
        EXPECT_FALSE(loaded) << entry.path();
        // Compares only the start: the message may say more after the expected text.
        EXPECT_EQ(error.rfind(expect, 0), 0u) << entry.path() << "\n got: " << error << "\nwant: " << expect;
    }
    // Guards against an empty corpus folder, with which the loop would check nothing and still
    // pass.
    EXPECT_GT(seen, 0);
}

TEST(ScriptLimits, ValuesAtTheEdgesLoad) {
    registerCommands();
    ScriptDriver d;
    // Limits seen from the accepted side, such as 86400 seconds, 5184000 frames and epoch
    // 253402300799. The expect-log lines cover a quoted text with a number after it and unquoted
    // words with none.
    auto loaded = d.LoadText("wait 86400\nwait 0\nframes 5184000\nscene X 86400\nset-time 0\nset-time 253402300799\n"
                           "expect-log \"a b\" 86400\nexpect-log a b c\nexpect-log a bee\ntap -100000 100000\n"
                           "fix -90 180 100000\nkey space 0\nheading -3600 360\ngyro rate 0 0 3600\n",
                           "edges");
    EXPECT_TRUE(loaded) << loaded.message();
}

}  // namespace
}  // namespace engine
