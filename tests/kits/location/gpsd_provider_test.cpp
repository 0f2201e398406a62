/*
 * Follows a position from gpsd's JSON reports to the listeners of the location service, first with
 * a scripted fake server, then with a real gpsd fed from recorded logs. The provider reads on a
 * thread of its own, while its fixes are delivered only as frames step, so tests that wait for
 * data go through pumpUntil, which does both: it lets real time pass and steps the scene. The
 * replay tests call Replay and then Follow, and must look for a skip in between, because a skip
 * inside Replay leaves only that function.
 */
#include "kits/location/gpsd_provider.h"

#include "engine/location/location.h"
#include "kits/mapkit/location_manager.h"
#include "support/fake_gpsd.h"
#include "support/process_group.h"
#include "support/scene_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {
using kits::location::CountsAsFix;
using kits::location::GpsdProvider;
using testing_support::FakeGpsd;
using testing_support::SceneFixture;

struct FixCase {
    int mode, status;
    bool counts;
};

TEST(GpsdFix, CountsOnlyTwoOrThreeDimensionalFixesThatAreNotUnknownTimeOnlyOrSimulated) {
    // The position is valid in each row, so mode and status alone decide. Mode must be 2 or 3: {4,
    // 1} does not count, so "at least 2" would be wrong. Status 0, 7 and 8 are refused but 9
    // counts, so a simple upper limit on the status would be wrong too.
    const FixCase cases[] = {
        {0, 1, false}, {1, 1, false}, {2, 1, true}, {3, 1, true}, {3, 2, true}, {3, 6, true},
        {3, 0, false}, {3, 7, false}, {3, 8, false}, {2, 9, true}, {4, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountsAsFix(c.mode, c.status, 47.1, 9.5), c.counts) << "mode " << c.mode << " status " << c.status;
    // NaN needs its own case: it compares false with both ends of a range, so a test written as
    // "below -90 or above 90" would let it through.
    EXPECT_FALSE(CountsAsFix(3, 1, std::nan(""), 9.5));
    EXPECT_FALSE(CountsAsFix(3, 1, 91, 9.5));
}

// Steps frames (so posted fixes reach the listeners) until `done`, for at most `seconds` of
// real time: the reader thread lives on the real clock.
bool pumpUntil(SceneFixture& f, const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        // The frame comes before the question, since a fix that the reader has posted is not in
        // the listener's list until a frame has run.
        f.step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asks a last time, so the answer is also right when the time ran out during the sleep or the
    // loop never ran.
    return done();
}

// Builds a position report with mode 3. `extra` lands directly behind the mode, so it must be
// empty or begin with a comma, as in `,"status":8`. The doubled braces are fmt's way to write a
// single one.
std::string tpv(double lat, double lon, const std::string& extra = "") {
    return fmt::format(R"({{"class":"TPV","device":"/dev/ttyUSB0","mode":3{},"time":"2007-04-08T09:52:55.000Z","lat":{},"lon":{},"eph":4.5}})",
                       extra, lat, lon);
}

// Gathers what the location service delivers. The listener holds `this`, so the object must stay
// in place, neither copied nor moved, while fixes can arrive.
struct Collected {
    std::vector<engine::LocationFix> fixes;
    Collected() {
        engine::LocationService::AddListener([this](const engine::LocationFix& fix) { fixes.push_back(fix); });
    }
};

TEST(GpsdProvider, PostsTheFixesThatCountAndSkipsBadReports) {
    SceneFixture f;
    Collected got;
    FakeGpsd gpsd;
    // Two of these ten lines count: 47.1401, which has no status at all, and 47.1405 with status
    // 2. The second stands behind the line that breaks off, which shows that the reader goes on
    // after a report it cannot parse. Each refused position has its own latitude, so a wrong one
    // would be recognised.
    gpsd.Add({{
        "this is not json",
        R"({"class":"SKY","device":"/dev/ttyUSB0","satellites":[]})",
        tpv(47.1401, 9.5201),
        R"({"class":"TPV","device":"/dev/ttyUSB0","mode":1})",
        tpv(47.1402, 9.5202, R"(,"status":8)"),
        tpv(47.1403, 9.5203, R"(,"status":7)"),
        tpv(47.1404, 9.5204, R"(,"status":0)"),
        R"({"class":"TPV","device":"/dev/ttyUSB0","mode":3,"lat":)",
        tpv(47.1405, 9.5205, R"(,"status":2)"),
        R"({"class":"DEVICE","path":"/dev/ttyUSB0"})",
    }});
    GpsdProvider provider("127.0.0.1", gpsd.port());
    ASSERT_TRUE(provider.Start());
    ASSERT_TRUE(pumpUntil(f, [&] { return got.fixes.size() >= 2; }, 10));
    // The condition is never true, so this waits the full 0.3 seconds and gives an unwanted third
    // fix time to show up.
    pumpUntil(f, [] { return false; }, 0.3);  // nothing else is on its way
    provider.Stop();
    ASSERT_EQ(got.fixes.size(), 2u);
    EXPECT_DOUBLE_EQ(got.fixes[0].latitude, 47.1401);
    EXPECT_DOUBLE_EQ(got.fixes[0].longitude, 9.5201);
    EXPECT_FLOAT_EQ(got.fixes[0].accuracy, 4.5f);
    EXPECT_DOUBLE_EQ(got.fixes[1].latitude, 47.1405);
}

TEST(GpsdProvider, ReconnectsWhenGpsdRestarts) {
    SceneFixture f;
    Collected got;
    FakeGpsd gpsd;
    gpsd.Add({{tpv(47.1401, 9.5201)}, true, true});
    // The second connection serves a different latitude, so the fix checked below can only have
    // come over the new connection.
    gpsd.Add({{tpv(47.1409, 9.5209)}});
    GpsdProvider provider("127.0.0.1", gpsd.port());
    ASSERT_TRUE(provider.Start());
    ASSERT_TRUE(pumpUntil(f, [&] { return got.fixes.size() >= 2; }, 15)) << "fixes: " << got.fixes.size();
    EXPECT_DOUBLE_EQ(got.fixes[1].latitude, 47.1409);
    EXPECT_EQ(provider.connections(), 2);
    EXPECT_TRUE(provider.connected());
    EXPECT_TRUE(f.logged("answers again"));
}

TEST(GpsdProvider, NoGpsdMeansNotConnectedAndStopsCleanly) {
    SceneFixture f;
    GpsdProvider provider("127.0.0.1", testing_support::FreeLocalPort());
    EXPECT_FALSE(provider.Start());
    EXPECT_FALSE(provider.connected());
    provider.Stop();  // the reader is waiting to retry: it must not hold the stop up
    EXPECT_EQ(provider.connections(), 0);
}

// A real gpsd fed by gpsfake from a recorded log.
class GpsFakeReplay : public ::testing::Test {
protected:
    void Replay(const std::string& log) {
        path_ = fmt::format("{}/nmea/{}", PURRSUIT_SHARED_DATA, log);
        if (!std::filesystem::exists(path_)) GTEST_SKIP() << "no recorded log at " << path_;
        if (!std::filesystem::exists("/usr/bin/gpsfake")) GTEST_SKIP() << "gpsfake (Debian gpsd-clients) is not installed";
        if (!std::filesystem::exists("/usr/sbin/gpsd")) GTEST_SKIP() << "gpsd (Debian gpsd) is not installed";
        // gpsfake starts gpsd by name; a test runner's PATH may lack the daemons' folder.
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        // Must happen before the process is started, because a child takes its environment at that
        // moment. For example "/usr/bin:/bin" becomes "/usr/bin:/bin:/usr/sbin".
        if (path.find("/usr/sbin") == std::string::npos) setenv("PATH", (path + ":/usr/sbin").c_str(), 1);
        port_ = testing_support::FreeLocalPort();
        gpsfake_ = std::make_unique<testing_support::ProcessGroup>(std::vector<std::string>{
            "gpsfake", "-q", "-1", "-c", "0.01", "-P", std::to_string(port_), path_});
        ASSERT_TRUE(gpsfake_->started());
    }
    // Connects (gpsfake needs a moment to bring gpsd up) and follows the log in a map manager.
    void Follow(SceneFixture& f, double seconds, const std::function<bool()>& done) {
        auto* o = engine::GameObject::Create("LocationManager");
        manager_ = o->AddComponent<mapkit::LocationManager>();
        manager_->updateEvery = 0;  // look at every frame
        // Both listeners are added before the provider starts; the origin is announced once, and a
        // later listener could miss it.
        manager_->onOriginSet.Add([this](mapkit::GeoCoordinate c) { origins_.push_back(c); });
        manager_->onLocationChanged.Add([this](mapkit::GeoCoordinate c) { moves_.push_back(c); });
        provider_ = std::make_unique<GpsdProvider>("127.0.0.1", port_);
        // The result is not checked: gpsd may not be listening yet, and the provider keeps trying
        // by itself.
        provider_->Start();
        pumpUntil(f, done, seconds);
        // Stopping first means that no new fix can be posted behind the step that empties the
        // queue.
        provider_->Stop();
        f.step();  // fixes still queued go to this run, not the next
        gpsfake_->Kill();
    }
    // Also runs when an assertion ended the test early, so the reader is stopped before its gpsd
    // goes. After a normal Follow this is a second Stop, which the provider has to tolerate.
    void TearDown() override {
        if (provider_) provider_->Stop();
        gpsfake_.reset();
    }
    std::string path_;
    int port_ = 0;
    std::unique_ptr<testing_support::ProcessGroup> gpsfake_;
    std::unique_ptr<GpsdProvider> provider_;
    // Belongs to the scene of the test's local SceneFixture, which is already gone in TearDown;
    // use it only in the test's body.
    mapkit::LocationManager* manager_ = nullptr;
    std::vector<mapkit::GeoCoordinate> origins_, moves_;
};

TEST_F(GpsFakeReplay, RecordedWalkSetsTheOriginThenMovesAlongTheWalk) {
    Replay("haicom-305N.log");
    if (IsSkipped()) return;
    SceneFixture f;
    mapkit::LocationManager::ResetRun();
    Follow(f, 40, [&] { return moves_.size() >= 10; });
    ASSERT_EQ(origins_.size(), 1u) << "connections: " << provider_->connections();
    // The receiver lies near 27.21 S 153.05 E.
    EXPECT_NEAR(origins_[0].latitude, -27.2107, 0.001);
    EXPECT_NEAR(origins_[0].longitude, 153.0521, 0.001);
    EXPECT_EQ(manager_->origin(), mapkit::TileId::Containing(origins_[0]).center());
    ASSERT_GE(moves_.size(), 10u);
    // The walk goes west and south of where it began, by metres.
    double farthest = 0;
    // Measured from the first fix and not from the scene's zero, which is the centre of the tile
    // and may lie far from the walk.
    for (auto& c : moves_) farthest = std::max(farthest, (double)glm::length(manager_->ToScene(c) - manager_->ToScene(origins_[0])));
    EXPECT_GT(farthest, 3.0);
    EXPECT_LT(farthest, 100.0);
}

TEST_F(GpsFakeReplay, LogWithEveryFixInvalidMovesNothing) {
    Replay("garmin-geko201.log");
    if (IsSkipped()) return;
    SceneFixture f;
    mapkit::LocationManager::ResetRun();
    // The whole log replays in about two seconds once gpsd has the client.
    Follow(f, 6, [] { return false; });
    // Checked first, because the empty lists below would also be found if no gpsd had ever been
    // reached.
    EXPECT_GE(provider_->connections(), 1) << "gpsd never answered";
    EXPECT_TRUE(origins_.empty());
    EXPECT_TRUE(moves_.empty());
    EXPECT_EQ(provider_->fixesPosted(), 0);
}

}  // namespace
