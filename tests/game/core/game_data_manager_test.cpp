// The game data manager's rules: experience, energy decay, timers, pacing, flags, distance.
#include "engine/storage/storage.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui.h"
#include "game/core/common_data.h"
#include "engine/storage/save_status.h"
#include "game/core/prefs_key.h"
#include "game/core/save_notice.h"
#include "game/core/simple_supply_point.h"
#include "support/fault_vfs.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <set>

using namespace game;
using testing_support::GameDataFixture;

// The manager must be the same object across calls and across a scene change, since callers fetch
// it through Instance() each time.
TEST(GameDataManager, SingletonIsCreatedOnceAndSurvivesSceneLoads) {
    GameDataFixture f;
    GameDataManager* a = GameDataManager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name, "(singleton) GameDataManager");
    EXPECT_EQ(GameDataManager::Instance(), a);
    engine::SceneManager::LoadScene("MapScene");
    f.scene().step();
    EXPECT_EQ(GameDataManager::Instance(), a);
    // A second one in a scene is an error; the first found is used.
    engine::GameObject::Create("extra")->AddComponent<GameDataManager>();
    // Makes Instance() look for a manager again. Without it the pointer already held would be
    // returned and the second manager would go unnoticed.
    GameDataManager::ResetForNewRun();
    EXPECT_NE(GameDataManager::Instance(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("there should never be more than 1 singleton!"));
}

TEST(GameDataManager, ExperienceGrantsGainAtMostOneLevel) {
    // current is the experience held before the grant; the other three fields are the state
    // expected after it.
    struct Case {
        int current, grant;
        int level, currentAfter;
        bool levelUp;
    };
    // Level 0 needs 1000 in the shipped table.
    const Case cases[] = {
        {900, 100, 1, 0, true},
        {900, 99, 0, 999, false},
        {900, 2500, 1, 2400, true},  // the remainder would reach the next need: still one level
        {0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, because the totals and candy checked below start from the
        // shipped profile.
        GameDataFixture f;
        auto& g = f.gdm();
        // The expected values in the table are worked out from a need of 1000, so the case is
        // pointless if the data set says otherwise.
        ASSERT_EQ(g.getNeedXP(), 1000);
        g.getUser().User_current_XP = c.current;
        // Reaching the need exactly is enough: 900 + 100 gives level 1 with 0 left, while 900 + 99
        // stays at level 0 with 999. For 900 + 2500 the sum is 3400, one need of 1000 is taken
        // off, and 2400 remains without a second level.
        g.addSummaryData(c.grant, 100, 3);
        EXPECT_EQ(g.getUser().User_level.get(), c.level) << c.current << "+" << c.grant;
        EXPECT_EQ(g.getUser().User_current_XP.get(), c.currentAfter);
        EXPECT_EQ(g.isLevelUp, c.levelUp);
        // The total counts the whole grant and is not reduced by a level-up; the 5 below is the
        // candy a new profile starts with.
        EXPECT_EQ(g.getUser().User_total_XP.get(), c.grant);
        EXPECT_EQ(g.getUser().User_catalyst.get(), 100);
        EXPECT_EQ(g.getUser().User_close_candy.get(), 5 + 3) << "the third argument goes to the candy";
        EXPECT_EQ(engine::Log::Contains("Up to level:1"), c.levelUp);
    }
}

TEST(GameDataManager, LevelFortyIsTheLastLevel) {
    GameDataFixture f;
    auto& g = f.gdm();
    g.getUser().User_level = 39;
    // Read at level 39, before the grant, because the same number is needed again after the level
    // has changed.
    int lastNeed = g.getNeedXP();
    g.addSummaryData(lastNeed, 0, 0);
    EXPECT_EQ(g.getUser().User_level.get(), 40);
    EXPECT_EQ(g.getNeedXP(), lastNeed) << "past the table the last row's need stands";
    // At level 40 there is nothing left to gain, so the current experience stops at the last need.
    // The total still takes everything: one need from the first grant and three from this one make
    // four.
    g.addSummaryData(lastNeed * 3, 0, 0);
    EXPECT_EQ(g.getUser().User_level.get(), 40);
    EXPECT_EQ(g.getUser().User_current_XP.get(), lastNeed);
    EXPECT_EQ(g.getUser().User_total_XP.get(), lastNeed * 4);
}

// Each full half hour away takes a tenth of the energy held at the start, and the fraction is
// dropped. From 55, one half hour leaves 49.5, stored as 49; two leave 44; ten leave 0. At 1799 s
// nothing is lost yet, longer absences stop at 0, and a clock that went backwards changes nothing.
TEST(GameDataManager, EnergyDecaysByWholeHalfHoursOfAbsence) {
    struct Case {
        int64_t absent;
        int before, after;
    };
    const Case cases[] = {
        {1799, 55, 55}, {1800, 55, 49}, {3600, 55, 44}, {4 * 1800, 100, 60},
        {9 * 1800, 55, 5}, {10 * 1800, 55, 0}, {30 * 1800, 80, 0}, {-5000, 55, 55},
    };
    for (const auto& c : cases) {
        GameDataFixture f;
        // Brings the manager up first, so this run's own start-up is over before the energy is
        // set.
        f.gdm();
        GDEpokemonDataData(PokemonTemplateKeys[4]).close = c.before;
        // The closing stamp is taken as the run ends and the clock then moves on by the absence,
        // so the next start measures exactly that many seconds.
        f.Restart(c.absent);
        // The decay happens when the manager starts, so it has to be created before the record is
        // read.
        f.gdm();
        EXPECT_EQ(GDEpokemonDataData(PokemonTemplateKeys[4]).close.get(), c.after) << c.absent << " s";
    }
}

TEST(GameDataManager, AKilledRunDoesNotDecayTheSameAbsenceTwice) {
    GameDataFixture f;
    f.gdm();
    GDEpokemonDataData(PokemonTemplateKeys[0]).close = 100;
    f.Restart(3600);
    f.gdm();  // decays once: 80
    // Kill ends the run without a closing save. If the decay had been stored without a new stamp,
    // the next start would count 3610 s, two half hours again, and bring 80 down to 64.
    f.Kill(10);
    f.gdm();
    EXPECT_EQ(GDEpokemonDataData(PokemonTemplateKeys[0]).close.get(), 80);
}

TEST(GameDataManager, TheClosingStampIsWrittenOnQuitAndOnLosingFocus) {
    GameDataFixture f;
    f.gdm();
    // Moves the clock away from the start, so a stamp written now differs from the one written at
    // start-up.
    f.scene().stepSeconds(100);
    f.gdm().OnApplicationFocus(false);
    EXPECT_EQ(f.gdm().getUser().lastloginTime.get().value_or(""), std::to_string(1767225600 + 100));
    // The stamp read back is 150 s after the start, not 100: the new run has already replaced the
    // closing stamp with its own.
    f.Restart(50);
    EXPECT_EQ(f.gdm().getUser().lastloginTime.get().value_or(""), std::to_string(1767225600 + 100 + 50))
        << "restart stamps at its own start";
}

// A timer stores the moment it was set, and checkInactiveTime drops those more than 300 s old. A
// lookup gives back that moment, or 0 when the key has no timer.
TEST(GameDataManager, CoolDownTimers) {
    GameDataFixture f;
    auto& g = f.gdm();
    const int now = GameDataManager::Now();
    g.insertTimer("fresh", now - 300);
    g.insertTimer("stale", now - 301);
    g.insertTimer("twice", now - 100);
    g.insertTimer("twice", now - 10);
    EXPECT_EQ(g.getInactiveTime("twice"), now - 10) << "a key has one timer: the newest";
    EXPECT_EQ(g.getInactiveTime("none"), 0);
    g.checkInactiveTime();
    EXPECT_EQ(g.getInactiveTime("fresh"), now - 300) << "exactly 300 s old stays";
    EXPECT_EQ(g.getInactiveTime("stale"), 0);
    g.RemoveTimer("twice");
    EXPECT_EQ(g.getInactiveTime("twice"), 0);
    // No time passes, so "fresh" is still exactly 300 s old and the clean-up at the start of the
    // next run has no reason to drop it.
    f.Restart(0);
    EXPECT_EQ(f.gdm().getInactiveTime("fresh"), now - 300) << "timers survive a restart";
}

// Every operation that changes the profile saves before it returns: a run killed right after it
// (no closing save to hide a missing one) still has the change.
TEST(GameDataManager, EachOperationIsOnDiskWhenItReturns) {
    // act runs in the first run and check in the one after the kill, so check sees what was stored
    // and not what was in memory.
    struct Case {
        const char* name;
        std::function<void(GameDataManager&)> act;
        std::function<void(GameDataManager&)> check;
    };
    // Expected values build on the shipped profile: 20 balls less 3 is 17, 100 coins and 25 make
    // 125, 5 candies and 2 make 7, 1 lure and 4 make 5.
    const Case cases[] = {
        {"addSummaryData", [](GameDataManager& g) { g.addSummaryData(500, 100, 3); },
         [](GameDataManager& g) {
             EXPECT_EQ(g.getUser().User_total_XP.get(), 500);
             EXPECT_EQ(g.getUser().User_current_XP.get(), 500);
             EXPECT_EQ(g.getUser().User_catalyst.get(), 100);
             EXPECT_EQ(g.getUser().User_close_candy.get(), 5 + 3);
         }},
        {"addPokemonBall", [](GameDataManager& g) { g.addPokemonBall(-3); },
         [](GameDataManager& g) { EXPECT_EQ(g.getUser().User_pokemonball.get(), 17); }},
        {"addCoin", [](GameDataManager& g) { g.addCoin(25); },
         [](GameDataManager& g) { EXPECT_EQ(g.getUser().User_coin.get(), 125); }},
        {"addCloseCandy", [](GameDataManager& g) { g.addCloseCandy(2); },
         [](GameDataManager& g) { EXPECT_EQ(g.getUser().User_close_candy.get(), 7); }},
        {"addLure", [](GameDataManager& g) { g.addLure(4); }, [](GameDataManager& g) { EXPECT_EQ(g.getLure(), 5); }},
        {"setSoundState", [](GameDataManager& g) { g.setSoundState(1); },
         [](GameDataManager& g) { EXPECT_EQ(g.getSoundState(), 1); }},
        {"setMusicState", [](GameDataManager& g) { g.setMusicState(1); },
         [](GameDataManager& g) { EXPECT_EQ(g.getMusicState(), 1); }},
        {"insertTimer", [](GameDataManager& g) { g.insertTimer("Café", GameDataManager::Now()); },
         [](GameDataManager& g) { EXPECT_EQ(g.getInactiveTime("Café"), GameDataManager::Now()); }},
        {"setCatchDate", [](GameDataManager& g) { g.setCatchDate(3, "2026-01-01"); },
         [](GameDataManager&) {
             // Reads the record by its key, since the manager is not needed to see the stored
             // date.
             EXPECT_EQ(GDEpokemonDataData(PokemonTemplateKeys[3]).CatchTime.get().value_or(""), "2026-01-01");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameDataFixture f;
        f.gdm();
        // Lets the start-of-run work finish first, so that a save of its own cannot be what puts
        // the change on disk.
        f.scene().step();
        c.act(f.gdm());
        // Comes straight after the operation with no step between, so a save put off to a later
        // frame would be lost. Zero seconds pass, which also keeps Now() equal to the time stored
        // for the timer.
        f.Kill(0);
        c.check(f.gdm());
    }
}

// The closing stamp: the time spent playing is not absence, so it costs no energy.
TEST(GameDataManager, TimeSpentPlayingCostsNoEnergy) {
    GameDataFixture f;
    f.gdm();
    GDEpokemonDataData(PokemonTemplateKeys[2]).close = 100;
    // Puts the energy of 100 on disk together with the state of the run before the clock is moved.
    f.gdm().Save();
    engine::WallClock::Advance(3 * 3600);  // three hours of play
    // The restart stamps the end of play, so 60 s count as absence. Measured from the start of the
    // run it would be 10860 s, six half hours, and the energy would fall to 40.
    f.Restart(60);
    f.gdm();
    EXPECT_EQ(GDEpokemonDataData(PokemonTemplateKeys[2]).close.get(), 100);
}

// A cool-down that ended, or was removed, stays gone across restarts: both the start-of-run
// clean-up and RemoveTimer write the list.
TEST(GameDataManager, FinishedCoolDownsDoNotComeBackAfterARestart) {
    GameDataFixture f;
    f.gdm();
    f.scene().step();  // the start-of-run clean-up has run
    const int now = GameDataManager::Now();
    // Set after the clean-up has run, so nothing but the next start can remove it.
    f.gdm().insertTimer("old", now);
    f.gdm().insertTimer("removed", now);
    f.gdm().RemoveTimer("removed");
    f.Kill(0);
    EXPECT_EQ(f.gdm().getInactiveTime("removed"), 0);
    EXPECT_EQ(f.gdm().getInactiveTime("old"), now);
    // 301 s is the first whole second past the limit of 300.
    f.Kill(301);
    f.gdm();
    // The clean-up runs with the first frame, not when the manager is created, so the step is
    // needed before the check.
    f.scene().step();
    EXPECT_EQ(f.gdm().getInactiveTime("old"), 0) << "301 s old at start: removed";
    // Killed again and then read without a step: the clean-up of this third run has not happened
    // yet, so a timer left on disk would show up here.
    f.Kill(0);
    EXPECT_EQ(f.gdm().getInactiveTime("old"), 0) << "and the clean-up was saved";
}

// Nothing can be stored (no data folder): the game plays on the data set in memory.
TEST(GameDataManager, WithNothingToStoreInTheGamePlaysInMemoryAndSaysSoOnce) {
    testing_support::SceneFixture scene;
    // All that an earlier test may have left is taken down before the manager is asked for: the
    // loaded records, the open storage, the save status and the manager itself. Otherwise the
    // manager could start with a working store.
    kits::GameDataStore::Unload();
    engine::Storage::Close();
    engine::SaveStatus::Reset();
    GameDataManager::ResetForNewRun();
    GameDataManager* g = GameDataManager::Instance();
    ASSERT_NE(g, nullptr);
    const int now = GameDataManager::Now();
    // Timers, coins and flags are each changed and read back, to show that the records work with
    // no file behind them.
    g->insertTimer("Library", now);
    EXPECT_EQ(g->getInactiveTime("Library"), now);
    g->checkInactiveTime();
    g->RemoveTimer("Library");
    EXPECT_EQ(g->getInactiveTime("Library"), 0);
    g->addCoin(5);
    EXPECT_EQ(g->getUser().User_coin.get(), 105) << "the data set's profile, in memory";
    EXPECT_EQ(g->getNeedXP(), 1000);
    g->setIsGuideShow(true);
    EXPECT_TRUE(g->IsGuideShow());
    // The notice is looked for after a frame has run, once the scene has had the chance to raise
    // it.
    scene.step();
    auto* notice = scene.find<SaveNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->raised(), 1);
    EXPECT_TRUE(notice->card->gameObject()->activeSelf());
    EXPECT_NE(notice->message->text.find("will not be kept"), std::string::npos) << notice->message->text;
    // One second more than the card stays up. The count checked afterwards is still 1, so the card
    // went away and was not raised a second time.
    scene.stepSeconds(SaveNotice::kShowSeconds + 1);
    EXPECT_FALSE(notice->card->gameObject()->activeSelf());
    EXPECT_EQ(notice->raised(), 1);
    // The store is reached through static calls and outlives this test, so the in-memory set is
    // dropped before the next one starts.
    kits::GameDataStore::Unload();
}

// A full disk mid-run: the player is told once, the game goes on, and what was earned lands
// by itself once the disk takes writes again.
TEST(GameDataManager, AFullDiskIsToldOnceAndTheProgressLandsWhenSpaceIsBack) {
    using testing_support::FaultVfs;
    FaultVfs::Register();
    // The faults are static too, so any left over from another test are cleared before storage is
    // opened through this file system.
    FaultVfs::Heal();
    GameDataFixture f(1767225600, {FaultVfs::Name});
    GameDataManager& g = f.gdm();
    // Start-up finishes while the disk still works, which makes the first failed save one of the
    // coin saves below.
    f.scene().step();
    // Log lines before this index are left out of the counts.
    size_t from = engine::Log::Count();
    FaultVfs::FailWrites(SQLITE_FULL);
    // Each call saves before it returns, so these are 100 failed saves in a row, and still one
    // notice and one log line are expected.
    for (int i = 0; i < 100; ++i) g.addCoin(1);
    f.scene().stepSeconds(30);  // retries come and fail
    // Counts log entries that contain the text; an entry with the text in it twice still counts
    // once.
    auto count = [&](const std::string& text) {
        int n = 0;
        for (const auto& e : engine::Log::EntriesSince(from)) n += e.text.find(text) != std::string::npos;
        return n;
    };
    auto* notice = f.scene().find<SaveNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->raised(), 1);
    EXPECT_EQ(count("Notice: Your progress cannot be saved: the disk is full"), 1);
    EXPECT_EQ(count("Saving failed"), 1);
    // The 100 coin saves alone make 100, so a higher number shows that retries were made during
    // the 30 seconds.
    EXPECT_GT(engine::SaveStatus::failedSaves(), 100u) << "the retries count too";
    EXPECT_EQ(g.getUser().User_coin.get(), 200) << "the game goes on";
    FaultVfs::Heal();
    // One second beyond the retry interval, so at least one retry falls after the disk is healed.
    f.scene().stepSeconds(GameDataManager::kSaveRetrySeconds + 1);  // no player action needed
    EXPECT_EQ(count("Saving works again"), 1);
    // A kill makes no closing save, so the 200 coins found next must have been written by the
    // retry.
    f.Kill(0);
    EXPECT_EQ(f.gdm().getUser().User_coin.get(), 200);
    // Leaves the shared fault state clear for the tests that follow.
    FaultVfs::Heal();
}

// A nearly full disk at the first start, with the file made but no room left for the store's
// tables, or no room for the file at all. Either way the game plays the data set's profile
// (never zero values), the player is told once, and what can be kept is: the first run's coins
// land once the disk takes writes again; without a file, the run says it keeps nothing.
TEST(GameDataManager, ANearlyFullDiskAtTheFirstStartLosesNoProgressSilently) {
    using testing_support::FaultVfs;
    // coinsNextRun is what a second run finds: 110 when the 10 coins earned here could be stored
    // later, 100 when the run had no file and the next one begins from the data set.
    struct Case {
        const char* name;
        bool fullBeforeTheFile;
        const char* notice;
        int coinsNextRun;
    } cases[] = {
        {"full after the file", false, "Notice: Your progress cannot be saved: the disk is full", 110},
        {"full before the file", true, "Notice: Your progress will not be kept this time: the disk is full", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultVfs::Register();
        FaultVfs::Heal();
        // Set before the fixture opens storage, so even the file cannot be made. In the other case
        // growth stops just after the fixture is built, when the file exists but the store has not
        // yet been loaded into it.
        if (c.fullBeforeTheFile) FaultVfs::StopGrowth(true);
        GameDataFixture f(1767225600, {FaultVfs::Name});
        FaultVfs::StopGrowth(true);
        size_t from = engine::Log::Count();
        GameDataManager& g = f.gdm();
        f.scene().step();
        // Checked before anything is earned, as a store that failed half-way must not leave a
        // profile of zeros.
        EXPECT_EQ(g.getUser().User_coin.get(), 100) << "the data set's profile";
        g.addCoin(10);
        f.scene().stepSeconds(30);
        auto* notice = f.scene().find<SaveNotice>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->raised(), 1);
        EXPECT_TRUE(engine::Log::Contains(c.notice, from));
        EXPECT_FALSE(engine::Log::Contains("a record was used before the store was loaded", from));
        // Also lets files grow again, which is what allows the retry to store the first case's
        // coins.
        FaultVfs::Heal();
        f.scene().stepSeconds(GameDataManager::kSaveRetrySeconds + 1);
        f.Kill(0);
        EXPECT_EQ(f.gdm().getUser().User_coin.get(), c.coinsNextRun);
        FaultVfs::Heal();
    }
}

// A save its owner made read-only: the game plays with the progress in it, keeps nothing, and
// the notice names the file as the reason, not the folder.
TEST(GameDataManager, ASaveMadeReadOnlyIsPlayedAndTheNoticeSaysWhy) {
    GameDataFixture f;
    // Earned while the file can still be written, so that there is progress to find in the
    // read-only save.
    f.gdm().addCoin(10);
    f.Kill(0);
    const auto file = f.dir() / engine::Storage::FileName;
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // Storage opened before the chmod could still write, so the run is ended and the file opened
    // anew with its new mode.
    f.Kill(0);
    ASSERT_TRUE(engine::Storage::Current()->readOnly());
    GameDataManager& g = f.gdm();
    f.scene().step();
    EXPECT_EQ(g.getUser().User_coin.get(), 110);
    auto* notice = f.scene().find<SaveNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message->text, "Your progress will not be kept this time: the saved game file is read-only.");
    ::chmod(file.c_str(), 0600);
}

TEST(GameDataManager, MarkerLogEntriesShareOneKey) {
    GameDataFixture f;
    auto& g = f.gdm();
    SimpleSupplyPoint a, b;
    a.id = a.place_id = "Café";
    b.id = b.place_id = "Library";
    // Both entries are stored under one shared key, so the second call overwrites what the first
    // entry reads as. The list grows to two, but index 0 gives back "Library" and not "Café".
    g.setMarkerState(a);
    g.setMarkerState(b);
    // Opens the list by its key instead of asking the manager, to see the log as it is stored.
    GDEMarkerInfoListData log("markerStateList");
    ASSERT_TRUE(log.markerlist);
    ASSERT_EQ(log.markerlist->size(), 2u);
    EXPECT_EQ((*log.markerlist)[0].marker_place_id.get().value_or(""), "Library") << "all read back as the latest";
    EXPECT_EQ((*log.markerlist)[1].marker_type.get().value_or(""), "MARKER");
}

// One letter for each call: an advert is allowed on the 1st, 4th and 9th, so two refusals come
// first and then four.
TEST(GameDataManager, AdvertPacing) {
    GameDataFixture f;
    std::string answers;
    for (int i = 0; i < 9; ++i) answers += f.gdm().CanShowAds() ? 'T' : 'f';
    EXPECT_EQ(answers, "TffTffffT");
}

// Each setter's own rule, and that what it wrote is what the next run reads.
TEST(GameDataManager, SettersKeepTheirRulesAcrossARestart) {
    // read turns the value into an int so that numbers and flags fit one table; it runs once
    // before the restart and once after.
    struct Case {
        const char* rule;
        std::function<void(GameDataManager&)> set;
        std::function<int(GameDataManager&)> read;
        int expected;
    };
    // Worked from a new profile: 1 lure less 5 stops at 0, while 100 coins less 500 go down to
    // -400. Setting the first catch to true makes IsFirstCatch() false, and setIsGuideShow(false)
    // still leaves the guide marked as shown.
    const Case cases[] = {
        {"lures never go below none", [](GameDataManager& g) { g.addLure(-5); }, [](GameDataManager& g) { return g.getLure(); }, 0},
        {"coins have no lower limit", [](GameDataManager& g) { g.addCoin(-500); },
         [](GameDataManager& g) { return static_cast<int>(g.getUser().User_coin.get()); }, -400},
        {"a sound state above one is on", [](GameDataManager& g) { g.setSoundState(5); }, [](GameDataManager& g) { return g.getSoundState(); }, 1},
        {"sound state zero is off", [](GameDataManager& g) { g.setSoundState(0); }, [](GameDataManager& g) { return g.getSoundState(); }, 0},
        {"marking the first catch ends it", [](GameDataManager& g) { g.setIsFirstCatch(true); },
         [](GameDataManager& g) { return static_cast<int>(g.IsFirstCatch()); }, 0},
        {"the guide setter ignores its argument", [](GameDataManager& g) { g.setIsGuideShow(false); },
         [](GameDataManager& g) { return static_cast<int>(g.IsGuideShow()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        GameDataFixture f;
        c.set(f.gdm());
        EXPECT_EQ(c.read(f.gdm()), c.expected);
        f.Restart(0);
        EXPECT_EQ(c.read(f.gdm()), c.expected) << "after a restart";
    }
}

// The two flags start out opposite: a new player has the first catch still to come and has not
// been shown the guide.
TEST(GameDataManager, FirstCatchAndGuideStartUnset) {
    GameDataFixture f;
    EXPECT_TRUE(f.gdm().IsFirstCatch());
    EXPECT_FALSE(f.gdm().IsGuideShow());
}

TEST(GameDataManager, KeysOutsideTheirTablesFallBack) {
    GameDataFixture f;
    struct ItemCase {
        int id;
        const char* key;
    };
    // There are 21 keys, so 20 is the last valid id; ids on either side of the table give an empty
    // key.
    for (const ItemCase& c : {ItemCase{20, "Tonkinese_3"}, ItemCase{21, ""}, ItemCase{-1, ""}})
        EXPECT_EQ(GameDataManager::getItemKey(c.id), c.key) << "animal " << c.id;
    struct LevelCase {
        int level;
        const char* key;
    };
    // An unknown level falls back to the first row instead of to an empty key.
    for (const LevelCase& c : {LevelCase{7, "pokemonlevel7"}, LevelCase{999, "pokemonlevel1"}})
        EXPECT_EQ(f.gdm().getPokemonPowerUpData(c.level).Key(), c.key) << "level " << c.level;
}

TEST(GameDataManager, DistanceBetweenPoints) {
    struct Case {
        engine::Vector3 a, b;
        double metres, tolerance;
    };
    // x is the longitude and z the latitude, in degrees. At the equator 0.001 degree is about 111
    // m either way. At latitude 47.14 a step in longitude shrinks by the cosine, about 0.68, to
    // 75.6 m; together with 111.2 m of latitude that gives a diagonal of about 134.4 m.
    const Case cases[] = {
        {{0, 0, 0}, {0.001f, 0, 0}, 111.2, 0.1},
        {{9.52f, 0, 47.14f}, {9.52f, 0, 47.14f}, 0.0, 1e-6},  // equal points: clamped, not NaN
        {{0, 0, 0}, {0, 0, 0.001f}, 111.2, 0.1},
        {{-58.38f, 0, -34.6f}, {-58.38f, 0, -34.6f}, 0.0, 1e-6},
        // Float degrees carry about 0.4 m at these longitudes.
        {{9.52f, 0, 47.14f}, {9.521f, 0, 47.14f}, 75.59, 0.5},
        {{9.52f, 0, 47.14f}, {9.521f, 0, 47.141f}, 134.41, 0.5},
    };
    for (const auto& c : cases) {
        double d = GameDataManager::DistanceBetweenPointsD(c.a, c.b);
        EXPECT_FALSE(std::isnan(d));
        EXPECT_NEAR(d, c.metres, c.tolerance);
    }
}

TEST(PokemonInfo, CombatPowerTable) {
    // The columns are level, hit points and the expected combat power. The rows follow the 11 to
    // 13 hit points per level that generated animals have, such as 5 * 13 = 65; the last has far
    // fewer and still gives 10.
    const int cases[][3] = {{1, 11, 12}, {1, 12, 13}, {1, 13, 14}, {2, 24, 22}, {5, 65, 47},
                            {10, 130, 79}, {20, 260, 132}, {30, 390, 180}, {1, 1, 10}};
    for (auto& c : cases) EXPECT_EQ(PokemonInfo::CountCP(c[0], c[1]), c[2]) << c[0] << "," << c[1];
}

TEST(PokemonInfo, GenerationStaysWithinTheTemplateForEveryTemplateAtLevelsOneAndThirtyNine) {
    GameDataFixture f;
    f.gdm();
    // Level 0 checks the lower clamp, since both bounds below come out as 1. Level 39 allows
    // animals from 38 to 40.
    for (int level : {0, 1, 39}) {
        for (int id = 0; id < 21; ++id) {
            GDEpokemonDataData t(PokemonTemplateKeys[static_cast<size_t>(id)]);
            // The values are drawn at random, so each template and level is tried 20 times, 1260
            // animals in all.
            for (int draw = 0; draw < 20; ++draw) {
                PokemonInfo p(id, level);
                ASSERT_EQ(p.id, id);
                EXPECT_GE(p.pokemonLevel, std::max(1, level - 1));
                EXPECT_LE(p.pokemonLevel, std::max(1, level + 1));
                if (level == 0) {
                    EXPECT_EQ(p.pokemonLevel, 1);
                }
                // Hit points grow with the animal's own level, not the player's: at level 40 they
                // lie between 440 and 520.
                EXPECT_GE(p.hp, 11 * p.pokemonLevel);
                EXPECT_LE(p.hp, 13 * p.pokemonLevel);
                EXPECT_EQ(p.close, p.hp);
                EXPECT_GE(p.weight, t.Weight_range->front());
                EXPECT_LE(p.weight, t.Weight_range->back());
                EXPECT_GE(p.height, t.Height_range->front());
                EXPECT_LE(p.height, t.Height_range->back());
                const auto& genders = *t.gender_range;
                EXPECT_NE(std::find(genders.begin(), genders.end(), p.gender), genders.end());
                EXPECT_EQ(p.cp, PokemonInfo::CountCP(p.pokemonLevel, p.hp));
                EXPECT_EQ(p.name, t.name.get().value_or(""));
            }
        }
    }
    // 21 is one past the last template. The result has no template and zero hit points instead of
    // some other animal's values.
    PokemonInfo none(21, 5);
    EXPECT_FALSE(none.pokemondata);
    EXPECT_EQ(none.hp, 0);
    PokemonInfo p(3, 5);
    std::string text = p.ToString();
    EXPECT_EQ(text.rfind("id:3, name:", 0), 0u);
    // The 11 is the length of ", UniqueID:", so the text compared is exactly its tail and the id
    // must come last.
    EXPECT_EQ(text.substr(text.size() - p.unique_id.size() - 11), ", UniqueID:" + p.unique_id);
    EXPECT_EQ(p.unique_id, "1767225600") << "the manual clock has no fraction; UTC has no offset";
}

// A new animal's power-up costs are the cost table's row for its own level.
TEST(PokemonInfo, PowerUpCostsComeFromTheRowOfTheAnimalsOwnLevel) {
    GameDataFixture f;
    f.gdm();
    std::set<int> levels;
    // Player levels picked around the points where a cost changes, because an animal's level lies
    // within one of the player's.
    for (int userLevel : {4, 5, 8, 9, 10, 11, 12, 20, 21, 40})
        for (int draw = 0; draw < 12; ++draw) {
            PokemonInfo p(draw % 21, userLevel);
            const int n = p.pokemonLevel;
            levels.insert(n);
            // Both divisions drop the remainder, so the catalyst cost rises every 4 levels and the
            // beans every 10. Level 4 costs 200 and level 5 costs 400; level 10 takes 1 bean and
            // level 11 takes 2.
            EXPECT_EQ(p.catalyst, 200 * (1 + (n - 1) / 4)) << "level " << n;
            EXPECT_EQ(p.beans, 1 + (n - 1) / 10) << "level " << n;
        }
    // The levels are random, so this makes sure that the 120 draws spread widely enough to test
    // the steps at all.
    EXPECT_GE(levels.size(), 15u) << "levels on both sides of the cost steps";
}

TEST(PrefsKey, StartValuesAndStoredIndex) {
    GameDataFixture f;
    EXPECT_EQ(PrefsKey::SafeArea, (engine::Rect{0, 0, 480, 800}));
    EXPECT_EQ(PrefsKey::BannerHeight, 50.0f);
    EXPECT_EQ(CommonData::GetMoreAppIndex(), 0);
    CommonData::SetMoreAppIndex(3);
    // The index has to come back from storage after the restart, unlike the two start values
    // above.
    f.Restart(0);
    EXPECT_EQ(CommonData::GetMoreAppIndex(), 3);
}

TEST(PrefsKey, PointerTests) {
    GameDataFixture data;
    auto& f = data.scene();
    auto* root = engine::UI::CreateRoot("HUD");
    auto* button = engine::UI::Create<engine::Button>("Menu", root->transform(), {100, 60}, {0, 0});
    (void)button;
    auto* canvas = engine::UI::CreateRoot("Canvas", engine::UIRootKind::Canvas);
    auto* panel = engine::UI::Create<engine::Panel>("Anchored", canvas->transform(), {100, 60}, {0, 200});
    // The panel is set to block the pointer, as it is the canvas element that IsMouseOverCanvas()
    // has to find below.
    panel->blocksPointer = true;
    // The move is only queued, so a frame must run before the pointer tests see the new position.
    auto moveTo = [&](engine::Vector2 p) {
        engine::Input::Enqueue({engine::InputEvent::Type::MouseMove, 0, p});
        f.step();
    };
    moveTo({270, 480});  // the screen's centre: the button
    EXPECT_TRUE(PrefsKey::IsMouseOverUI());
    EXPECT_TRUE(PrefsKey::IsMouseOverCanvas()) << "within half a second of MoreCloseTime 0";
    // Waits out the half second in which IsMouseOverCanvas() answers true wherever the pointer is;
    // without this the check in the empty corner would fail.
    f.stepSeconds(0.6);
    moveTo({20, 20});
    EXPECT_FALSE(PrefsKey::IsMouseOverUI());
    EXPECT_FALSE(PrefsKey::IsMouseOverCanvas());
    // Turns the panel's offset of 200 canvas units into pixels: 960 / 853.3333 is 1.125, so 200
    // units are 225 pixels and the pointer goes to y = 705, the panel's centre.
    moveTo({270, 480 + 200 * 960.0f / 853.3333f});
    EXPECT_TRUE(PrefsKey::IsMouseOverCanvas());
    EXPECT_FALSE(PrefsKey::IsMouseOverUI()) << "a canvas element is not a toolkit widget";
}
