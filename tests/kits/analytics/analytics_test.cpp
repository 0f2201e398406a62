// The local analytics sink: JSON lines in the data folder, rotation, no data folder.
#include "engine/log/log.h"
#include "engine/storage/storage.h"
#include "kits/analytics/analytics.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/stat.h>

using kits::analytics::Analytics;
using kits::analytics::AnalyticsLogLevel;
namespace fs = std::filesystem;

namespace {
// A line that is not whole JSON makes parse throw and fails the test, so reading a file also
// checks its form. A file that is missing gives an empty list.
std::vector<nlohmann::json> readLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The sink is one object shared by the whole process, so it is reset at both ends to keep tests
// apart. Members go in reverse order, the scene before the folder it was using.
struct SinkFixture {
    testing_support::TempDir dir;
    testing_support::SceneFixture scene;
    SinkFixture() {
        Analytics::Instance().Reset();
        EXPECT_TRUE(engine::Storage::Open(dir.path()));
    }
    ~SinkFixture() {
        // Runs before the members are destroyed, so storage lets go of the folder while the folder
        // object still exists.
        engine::Storage::Close();
        Analytics::Instance().Reset();
    }
};
}  // namespace

TEST(Analytics, SessionsAndEventsAreJsonLinesInTheDataFolder) {
    SinkFixture f;
    auto& a = Analytics::Instance();
    a.SetLogLevel(AnalyticsLogLevel::All);
    a.StartSession("", "android-key");
    a.LogEvent("event", {{"Click Event", "Click Markers"}});
    // The quote and the line break must be escaped: a raw line break would split the record in two
    // and spoil the count of three below.
    a.LogEvent("event", {{"Catch WinOrLose", "Catch Win"}, {"quote \" and ü", "line\nbreak"}});
    const fs::path file = f.dir.path() / "analytics.jsonl";
    ASSERT_EQ(Analytics::CurrentFile(), file);
    // Read while the sink is still in use, so a line has to be in the file by the time the call
    // that logged it returns.
    auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "session");
    EXPECT_EQ(lines[0]["time"], 1767225600);
    EXPECT_EQ(lines[0]["keys"]["ios"], "");
    EXPECT_EQ(lines[0]["keys"]["android"], "android-key");
    EXPECT_EQ(lines[1]["kind"], "event");
    EXPECT_EQ(lines[1]["name"], "event");
    // An event carries the identifier of the session started before it, which ties the lines
    // together.
    EXPECT_EQ(lines[1]["session"], lines[0]["session"]);
    EXPECT_EQ(lines[1]["params"], (nlohmann::json{{"Click Event", "Click Markers"}}));
    EXPECT_EQ(lines[2]["params"]["quote \" and ü"], "line\nbreak");
    EXPECT_EQ(a.sessionsStarted(), 1);
    EXPECT_TRUE(engine::Log::Contains("Analytics: event {\"Click Event\":\"Click Markers\"}")) << "the verbose level echoes";
}

TEST(Analytics, LargeFilesRotateAndTheOldestBeyondTheKeptOnesGoes) {
    SinkFixture f;
    auto& a = Analytics::Instance();
    a.SetRotateBytes(400);
    const fs::path file = Analytics::CurrentFile();
    int written = 0;
    // About 80 bytes a line: five lines a file; enough lines for more files than are kept.
    for (; written < 40; ++written) a.LogEvent("event", {{"n", std::to_string(written)}});
    std::vector<int> seen;
    // The highest number is the oldest file and 0 stands for the current one, so counting down
    // reads the lines in the order they were written.
    for (int n = Analytics::kKeptFiles; n >= 0; --n) {
        fs::path part = n == 0 ? file : Analytics::RotatedFile(file, n);
        ASSERT_TRUE(fs::exists(part)) << part;
        // The limit holds for finished files too, so a file has to be rotated before the line that
        // would take it past 400 bytes.
        EXPECT_LE(fs::file_size(part), 400u) << part;
        for (auto& line : readLines(part)) seen.push_back(std::stoi(line["params"]["n"].get<std::string>()));
    }
    EXPECT_FALSE(fs::exists(Analytics::RotatedFile(file, Analytics::kKeptFiles + 1)));
    // Oldest to newest without a gap, ending with the last line written.
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(seen.front(), 0) << "the oldest lines went with the file beyond the kept ones";
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1);
    EXPECT_EQ(seen.back(), written - 1);
    EXPECT_EQ(Analytics::RotatedFile(file, 2).filename(), "analytics.2.jsonl");
}

TEST(Analytics, WithoutADataFolderEventsAreDroppedWithOneWarning) {
    testing_support::SceneFixture scene;
    engine::Storage::Close();
    // Reset after the close, so that nothing an earlier test left in the shared sink can hide the
    // warning.
    Analytics::Instance().Reset();
    Analytics::Instance().LogEvent("event", {{"Click Event", "Click Pokemon"}});
    Analytics::Instance().LogEvent("event", {{"Click Event", "Click Pokemon"}});
    int warnings = 0;
    for (auto& e : engine::Log::Entries())
        if (e.text == "Analytics: no data folder is open; events are not kept") ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST(Analytics, TheFileIsPrivateAndALinkInItsPlaceIsNotFollowed) {
    SinkFixture f;
    const fs::path file = f.dir.path() / "analytics.jsonl";
    // With no mask, the mode comes from the sink alone. Under a mask of 077 even a file asked for
    // as 0666 would come out as 0600 and the check would prove nothing.
    mode_t old = ::umask(0);
    Analytics::Instance().LogEvent("event", {{"n", "1"}});
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    fs::remove(file);
    const fs::path target = f.dir.path() / "not-yours.txt";
    std::ofstream(target) << "keep me";
    // The sink has already written to this path once, so the check for a link must also happen on
    // a later event, not just the first.
    fs::create_symlink(target, file);
    // Only messages logged from here on count as the answer to the second event.
    size_t from = engine::Log::Count();
    Analytics::Instance().LogEvent("event", {{"n", "2"}});
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me");
    EXPECT_TRUE(engine::Log::Contains("(it is a symbolic link); events are not kept", from));
}

// What the owner allowed themselves stays: a file open to others loses only their bits, and
// one the owner made read-only is not written (the system would let root), only made private.
TEST(Analytics, MakingTheFilePrivateKeepsTheOwnersBits) {
    SinkFixture f;
    const fs::path file = f.dir.path() / "analytics.jsonl";
    // Made beforehand and empty, so the sink meets an existing file whose mode it did not choose.
    std::ofstream(file) << "";
    ::chmod(file.c_str(), 0644);
    Analytics::Instance().LogEvent("event", {{"n", "1"}});
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // 0644 loses the 044 of group and others and keeps the owner's 0600; the event is still
    // written.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readLines(file).size(), 1u);

    ::chmod(file.c_str(), 0444);
    size_t from = engine::Log::Count();
    Analytics::Instance().LogEvent("event", {{"n", "2"}});
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // 0444 keeps only the owner's 0400. No write bit is added, and the count stays at the one line
    // from before.
    EXPECT_EQ(st.st_mode & 0777, 0400u);
    EXPECT_EQ(readLines(file).size(), 1u);
    EXPECT_TRUE(engine::Log::Contains("(its owner made it read-only); events are not kept", from));
}
