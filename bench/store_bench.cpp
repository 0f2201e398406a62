// What a save costs against the least SQLite can do for it, and what start-up costs.
#include "engine/log/log.h"
#include "engine/storage/storage.h"
#include "game/core/data_set.h"
#include "game/core/records/records.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdlib.h>
#include <string>

namespace {
namespace fs = std::filesystem;

// Compares a save through the game's data store with a bare SQLite transaction, and times opening
// the store and building its records. Each benchmark works on real files in a temporary directory
// of its own and removes it afterwards. Storage is opened before the data store loads, records are
// built only while a store is loaded, and teardown runs in reverse order. main() collects the
// times through RatioReporter and prints how many bare updates one save costs.
fs::path freshDir() {
    std::string pattern = (fs::temp_directory_path() / "purrsuit-bench-XXXXXX").string();
    // mkdtemp creates the directory and overwrites the six X characters in place, so the string
    // then holds the real path.
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

const nlohmann::json& dataSet() {
    // Parsed on first use and kept, so later calls cost no file access. A data set that fails to
    // load ends the process.
    static const nlohmann::json data = [] {
        auto r = game::LoadDataSet(game::DefaultDataSetPath());
        if (!r.ok()) {
            std::fprintf(stderr, "%s\n", r.message().c_str());
            std::abort();
        }
        return *r;
    }();
    return data;
}

// One record setter and one save: one changed field in one transaction.
void BM_SetterAndSave(benchmark::State& state) {
    fs::path dir = freshDir();
    if (!engine::Storage::Open(dir)) std::abort();
    if (!kits::GameDataStore::Load(dataSet())) std::abort();
    game::GDEUserData user(game::GDEItemKeys::User_User1);
    kits::GameDataStore& store = *kits::GameDataStore::Current();
    int coins = 0;
    for (auto _ : state) {
        // The value grows each time, so every save has a real change to write.
        user.User_coin = ++coins;
        if (!store.Save()) state.SkipWithError("save failed");
    }
    kits::GameDataStore::Unload();
    engine::Storage::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_SetterAndSave);

// The floor: a bare single-row UPDATE transaction on the same kind of file (WAL, FULL sync),
// with its statements prepared once.
void BM_BareUpdate(benchmark::State& state) {
    fs::path dir = freshDir();
    sqlite3* db = nullptr;
    sqlite3_open((dir / "bare.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE t(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID; INSERT INTO t VALUES('User_coin', 0);",
                 nullptr, nullptr, nullptr);
    {
        // The enclosing block ends the statements' lives before sqlite3_close, which refuses to
        // close a connection that still has prepared statements.
        engine::Statement begin(db, "BEGIN IMMEDIATE");
        engine::Statement update(db, "UPDATE t SET v = ?1 WHERE k = 'User_coin'");
        engine::Statement commit(db, "COMMIT");
        int coins = 0;
        for (auto _ : state) {
            begin.run();
            // SQLite rejects a new binding on a statement that has been stepped and not reset, so
            // the reset comes first.
            update.reset().bind(1, int32_t{++coins}).run();
            if (commit.run() != SQLITE_DONE) state.SkipWithError("commit failed");
        }
    }
    sqlite3_close(db);
    fs::remove_all(dir);
}
BENCHMARK(BM_BareUpdate);

// Start of a run: open the file, load the store, build every record the game keeps open
// (profile, both tables, the 21 templates, the marker log and the timer list of 200 timers).
void BM_OpenAndBuildEveryRecord(benchmark::State& state) {
    const bool parse = state.range(0) != 0;
    fs::path dir = freshDir();
    if (!engine::Storage::Open(dir)) std::abort();
    if (!kits::GameDataStore::Load(dataSet())) std::abort();
    {
        // Seeds 200 timers once, before timing, so each measured start finds them in the file.
        game::GDETimerListData timers(game::GDEItemKeys::TimerList_CDTimer);
        for (int i = 0; i < 200; ++i) {
            game::GDETimerData t("ChIJ-place-" + std::to_string(i));
            t.time = 1767225600 + i;
            timers.timerlist->push_back(t);
        }
        timers.Set_timerlist();
        if (!kits::GameDataStore::Current()->Save()) std::abort();
    }
    // Closes everything after seeding, so the first timed pass starts from the file as the later
    // ones do.
    kits::GameDataStore::Unload();
    engine::Storage::Close();
    for (auto _ : state) {
        // With argument 1 the data set is read and parsed in each pass; with 0 the parsed one is
        // only copied. Seeding has already filled that copy's source, so its one parse is never
        // timed.
        nlohmann::json data = parse ? *game::LoadDataSet(game::DefaultDataSetPath()) : dataSet();
        if (!engine::Storage::Open(dir)) std::abort();
        if (!kits::GameDataStore::Load(data)) std::abort();
        auto& store = *kits::GameDataStore::Current();
        game::GDEUserData user(game::GDEItemKeys::User_User1);
        auto xp = store.AllRecords<game::GDEExperienceData>();
        auto powerUp = store.AllRecords<game::GDEPokemonPowerUpData>();
        auto cats = store.AllRecords<game::GDEpokemonDataData>();
        game::GDEMarkerInfoListData markers(game::GDEItemKeys::MarkerInfoList_markerStateList);
        game::GDETimerListData timers(game::GDEItemKeys::TimerList_CDTimer);
        // Shows that the list really came back from the file.
        if (timers.timerlist->size() != 200) state.SkipWithError("timers missing");
        benchmark::DoNotOptimize(user);
        benchmark::DoNotOptimize(cats);
        // Unloading and closing happen inside the loop, so their cost is part of the reported
        // time.
        kits::GameDataStore::Unload();
        engine::Storage::Close();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenAndBuildEveryRecord)->Arg(0)->Arg(1)->ArgName("parse_data_set")->Unit(benchmark::kMicrosecond);

// Keeps each run's time so main can print the ratio of the two saves.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Only plain iteration runs are kept, not aggregates such as means. With repetitions, a
        // later run replaces an earlier one of the same name.
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto setter = reporter.times.find("BM_SetterAndSave"), bare = reporter.times.find("BM_BareUpdate");
    // A command-line filter can leave out either benchmark, and then no ratio is printed. Both use
    // the default time unit, so the units cancel: 60 over 40 prints 1.50.
    if (setter != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
        std::printf("setter + save / bare UPDATE transaction: %.2f\n", setter->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
