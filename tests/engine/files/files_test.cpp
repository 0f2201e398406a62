#include "engine/files/files.h"
#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Files may grow to `bytes` while it lives: a write past that fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
}  // namespace

TEST(Files, ReadWholeFileNamesWhatItCannotRead) {
    testing_support::TempDir dir;
    put(dir / "ok.txt", "wait 1\nquit\n");
    put(dir / "big.txt", std::string(11, 'x'));
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ASSERT_EQ(::write(pipe[1], "0123456789abcdef", 16), 16);
    ::close(pipe[1]);
    const std::string fromPipe = "/proc/self/fd/" + std::to_string(pipe[0]);

    struct Case {
        fs::path file;
        std::string text;     // what a success reads
        std::string message;  // what a failure says
    } const cases[] = {
        {dir / "ok.txt", "wait 1\nquit\n", ""},
        {dir / "missing.txt", "", (dir / "missing.txt").string() + ": cannot read the script: No such file or directory"},
        {dir.path(), "", dir.path().string() + ": cannot read the script: Is a directory"},
        {dir / "big.txt", "", (dir / "big.txt").string() + ": the script has 11 bytes; a script may have at most 10"},
        // A pipe shows no size: it is read to the limit and no further.
        {fromPipe, "", fromPipe + ": the script has more than 10 bytes; a script may have at most 10"},
    };
    for (const auto& c : cases) {
        auto read = ReadWholeFile(c.file, 10 + (c.text.empty() ? 0 : 100), "script");
        if (c.message.empty()) {
            ASSERT_TRUE(read.ok()) << read.message();
            EXPECT_EQ(*read, c.text);
        } else {
            ASSERT_FALSE(read.ok()) << c.file;
            EXPECT_EQ(read.message(), c.message);
        }
    }
    ::close(pipe[0]);
}

TEST(Files, AnAtomicWriteReplacesWholeOrLeavesTheOldFile) {
    testing_support::TempDir dir;
    const fs::path file = dir / "shot.png";
    ASSERT_TRUE(WriteFileAtomically(file, "first").ok());
    EXPECT_EQ(readAll(file), "first");
    ASSERT_TRUE(WriteFileAtomically(file, "second, longer").ok());
    EXPECT_EQ(readAll(file), "second, longer");
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"shot.png"}) << "no temporary is left beside it";

    {
        FileSizeLimit limit(8);  // the new bytes do not fit: as a full disk
        auto failed = WriteFileAtomically(file, std::string(4096, 'z'));
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.message(), "cannot write " + file.string() + ": File too large");
    }
    EXPECT_EQ(readAll(file), "second, longer") << "the old file stays as it was";
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"shot.png"}) << "the part written is removed";

    auto noFolder = WriteFileAtomically(dir / "gone" / "x", "x");
    ASSERT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.message(), "cannot write " + (dir / "gone" / "x").string() + ": No such file or directory");
}

TEST(Files, MoveIntoPlaceKeepsWhatIsThereWhenAsked) {
    testing_support::TempDir dir;
    put(dir / "new", "new");
    put(dir / "old", "old");
    auto kept = MoveIntoPlace(dir / "new", dir / "old", IfThere::Keep);
    ASSERT_FALSE(kept.ok());
    EXPECT_EQ(kept.message(), "cannot move " + (dir / "new").string() + " into place: File exists");
    EXPECT_EQ(readAll(dir / "old"), "old");
    ASSERT_TRUE(MoveIntoPlace(dir / "new", dir / "old", IfThere::Replace).ok());
    EXPECT_EQ(readAll(dir / "old"), "new");
    EXPECT_FALSE(fs::exists(dir / "new"));
}

// One scheme for every file kept aside: <name>.unreadable-<UTC time>, then .1, .2, …
TEST(Files, AFileKeptAsideIsNamedByTheClockAndNumberedWhenTaken) {
    testing_support::TempDir dir;
    WallClock::UseManual(1767225600);  // 2026-01-01 00:00:00 UTC
    struct Case {
        const char* file;
        std::vector<std::string> there;  // already in the folder
        bool withLog;  // the file has -wal and -shm companions
        const char* aside;
    };
    const Case cases[] = {
        {"purrsuit.db", {}, false, "purrsuit.db.unreadable-20260101T000000Z"},
        {"purrsuit.db", {"purrsuit.db.unreadable-20260101T000000Z"}, false, "purrsuit.db.unreadable-20260101T000000Z.1"},
        {"a.tiles", {"a.tiles.unreadable-20260101T000000Z", "a.tiles.unreadable-20260101T000000Z.1"}, false,
         "a.tiles.unreadable-20260101T000000Z.2"},
        // A companion's name taken takes the name: the file and its log go aside together.
        {"save.db", {"save.db.unreadable-20260101T000000Z-wal"}, true, "save.db.unreadable-20260101T000000Z.1"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir folder;
        for (const auto& name : c.there) put(folder / name, "kept");
        const fs::path aside = c.withLog ? AsideName(folder / c.file, {"-wal", "-shm"}) : AsideName(folder / c.file);
        EXPECT_EQ(aside, folder / c.aside) << c.file;
    }

    put(dir / "index.tiles", "broken");
    put(dir / "index.tiles.unreadable-20260101T000000Z", "older");
    auto moved = MoveAside(dir / "index.tiles");
    ASSERT_TRUE(moved.ok()) << moved.message();
    EXPECT_EQ(moved->filename(), "index.tiles.unreadable-20260101T000000Z.1");
    EXPECT_EQ(readAll(*moved), "broken");
    EXPECT_EQ(readAll(dir / "index.tiles.unreadable-20260101T000000Z"), "older") << "nothing is moved over";
    auto missing = MoveAside(dir / "index.tiles");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), "No such file or directory");
    WallClock::UseReal();
}
