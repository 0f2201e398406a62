// A process killed at any moment leaves a sound file that holds every save it reported.
#include "engine/random/random.h"
#include "engine/storage/storage.h"
#include "game/core/data_set.h"
#include "game/core/records/records.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs the child, kills it with SIGKILL `runMs` after its start (or after its first reported
// save, so that slow starts under sanitizers still reach the saves), and returns what it printed.
std::string runAndKill(const std::string& dir, int runMs, bool afterFirstSave) {
    // The child's standard output is sent into this pipe, and the parent gathers from it the
    // reports of finished saves.
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        // Once standard output is the pipe's write end, both original descriptors are surplus. A
        // spare write end left open would delay the end of file for the reader.
        close(out[0]);
        close(out[1]);
        std::string helper = std::string(PURRSUIT_HELPER_DIR) + "/store_kill_child";
        execl(helper.c_str(), helper.c_str(), dir.c_str(), static_cast<char*>(nullptr));
        // Reached when execl fails. _exit skips the exit handlers and stdio buffers inherited from
        // the test process, which would otherwise run or be flushed twice.
        _exit(127);
    }
    // The parent must drop its own write end, or the last read loop would wait for an end of file
    // that cannot come.
    close(out[1]);
    std::string text;
    char buf[4096];
    auto now = std::chrono::steady_clock::now;
    // With afterFirstSave the 5000 ms are just a limit on waiting for the first output; when that
    // arrives, the deadline is set anew to runMs from then.
    auto deadline = now() + std::chrono::milliseconds(afterFirstSave ? 5000 : runMs);
    for (;;) {
        if (afterFirstSave && !text.empty()) {
            deadline = now() + std::chrono::milliseconds(runMs);
            afterFirstSave = false;
        }
        // Worked out again on each pass, because poll returns early whenever output arrives.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) > 0) {
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so it can no longer write to the database or the pipe.
    // The loop below then drains reports that were already in the pipe at the kill.
    waitpid(pid, &status, 0);
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    return text;
}

// Gives "ok" for a sound database, and otherwise SQLite's findings or error text. A file that
// cannot be opened gives an empty string, which also differs from "ok".
std::string integrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW) result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            result = sqlite3_errmsg(db);
        // Finalizing a null statement does nothing, so this also fits the path where prepare
        // failed.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

// The CI run kills the child 60 times; bench/save_storm.sh asks for more through
// PURRSUIT_KILL_TRIALS (1..100000; anything else fails the test rather than running a default).
int killTrials() {
    const char* text = std::getenv("PURRSUIT_KILL_TRIALS");
    if (text == nullptr) return 60;
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an old value
    // would reject a good number. Text such as "60x" is caught by the check on *end.
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || n < 1 || n > 100000) return -1;
    return static_cast<int>(n);
}

}  // namespace

TEST(StoreKill, EveryReportedSaveSurvivesSigkill) {
    testing_support::TempDir dir;
    auto data = game::LoadDataSet(game::DefaultDataSetPath());
    ASSERT_TRUE(data.ok()) << data.message();
    engine::Random::InitState(20260101);
    // Kept across trials on one folder, so each round checks the saves of earlier rounds again and
    // not just its own.
    std::vector<int> reported;
    const int trials = killTrials();
    ASSERT_GT(trials, 0) << "PURRSUIT_KILL_TRIALS must be a whole number from 1 to 100000";
    int kills = 0;
    for (; kills < trials; ++kills) {
        // Trials 0, 3, 6 and so on are timed from the start and may hit start-up; the other two
        // thirds are timed from the first report and hit the saves.
        std::istringstream lines(runAndKill(dir.path().string(), engine::Random::Range(0, 30), kills % 3 != 0));
        std::string word;
        int n;
        while (lines >> word >> n) reported.push_back(n);
        if (!std::filesystem::exists(dir / engine::Storage::FileName)) continue;  // killed before creating it

        // Done before the engine opens the file, so that its own start-up work cannot influence
        // the result.
        ASSERT_EQ(integrityCheck((dir / engine::Storage::FileName).string()), "ok") << "after kill " << kills;
        ASSERT_TRUE(engine::Storage::Open(dir.path()).ok());
        ASSERT_TRUE(engine::Storage::Current()->setAside().empty());
        ASSERT_TRUE(kits::GameDataStore::Load(*data).ok());
        if (!reported.empty()) {
            // At least, not equal: the child may die after a save is stored but before it is
            // reported.
            EXPECT_GE(static_cast<int>(game::GDEUserData(game::GDEItemKeys::User_User1).User_coin), reported.back());
            auto& store = *kits::GameDataStore::Current();
            for (int r : reported) {
                std::string key = "place-" + std::to_string(r);
                ASSERT_EQ(store.SchemaOf(key), "Timer") << key << " after kill " << kills;
                ASSERT_EQ(store.GetSaved(key, "time", int32_t{0}), r) << key;
            }
        }
        // Releases the file before the next child opens it, the store first and then the storage
        // below it.
        kits::GameDataStore::Unload();
        engine::Storage::Close();
    }
    EXPECT_EQ(kills, trials);
    std::printf("save storm: %d kills, %zu acknowledged saves, %s\n", kills, reported.size(),
                HasFailure() ? "FAILED (above)" : "every one kept, integrity ok after each kill");
    // With 60 trials the bound is 60 * 2 / 3 = 40, the number of trials that wait for a first
    // save.
    EXPECT_GT(reported.size(), static_cast<size_t>(trials * 2 / 3)) << "the child should get saves done between kills";
}
