#include "kits/location/gpsd_provider.h"

#include "engine/location/location.h"
#include "kits/location/gpsd_connection.h"
#include "kits/location/gpsd_report.h"
#include "kits/mapkit/location_manager.h"
#include "gpsfake_replay.h"
#include "support/fake_gpsd.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

struct Collected {
    std::vector<engine::LocationFix> fixes;
    engine::Subscription heard =
        engine::LocationService::fixReceived().Subscribe([this](const engine::LocationFix& fix) { fixes.push_back(fix); });
};

// A TPV report with the latitude and longitude written as they stand, malformed or not.
std::string tpvAsWritten(const std::string& lat, const std::string& lon) {
    return fmt::format(R"({{"class":"TPV","device":"/dev/ttyUSB0","mode":3,"lat":{},"lon":{},"eph":4.5}})", lat, lon);
}

TEST(GpsdProvider, PostsTheFixesThatCountAndSkipsGarbageAndMalformedNumbers) {
    SceneFixture f;
    Collected got;
    FakeGpsd gpsd;
    std::string binary;
    for (int i = 1; i < 256; ++i)
        if (i != '\n') binary += static_cast<char>(i);
    gpsd.Add({{
        "this is not json",
        binary,
        R"({"class":"SKY","device":"/dev/ttyUSB0","satellites":[]})",
        tpv(47.1401, 9.5201),
        R"({"class":"TPV","device":"/dev/ttyUSB0","mode":1})",
        tpv(47.1402, 9.5202, R"(,"status":8)"),
        tpv(47.1403, 9.5203, R"(,"status":7)"),
        tpv(47.1404, 9.5204, R"(,"status":0)"),
        R"({"class":"TPV","device":"/dev/ttyUSB0","mode":3,"lat":)",
        // libgps read each of these as 0.
        tpvAsWritten("0x2F", "9.5205"),
        tpvAsWritten("-", "9.5205"),
        tpvAsWritten("47.1405", "+"),
        tpvAsWritten("47.1405", "-Infinity"),
        tpvAsWritten("\"47.1405\"", "9.5205"),
        tpvAsWritten("1e400", "9.5205"),
        std::string(100000, '['),
        tpv(47.1405, 9.5205, R"(,"status":2)"),
        R"({"class":"DEVICE","path":"/dev/ttyUSB0"})",
        tpv(47.1406, 9.5206),
    }});
    GpsdProvider provider("127.0.0.1", gpsd.port());
    ASSERT_TRUE(provider.Start());
    // The reports come in order: once the last one is here, every other was read.
    ASSERT_TRUE(pumpUntil(f, [&] { return !got.fixes.empty() && got.fixes.back().latitude == 47.1406; }, 10));
    pumpUntil(f, [] { return false; }, 0.2);
    provider.Stop();
    ASSERT_EQ(got.fixes.size(), 3u);
    EXPECT_DOUBLE_EQ(got.fixes[0].latitude, 47.1401);
    EXPECT_DOUBLE_EQ(got.fixes[0].longitude, 9.5201);
    EXPECT_FLOAT_EQ(got.fixes[0].accuracy, 4.5f);
    EXPECT_DOUBLE_EQ(got.fixes[1].latitude, 47.1405);
    EXPECT_DOUBLE_EQ(got.fixes[1].longitude, 9.5205);
    EXPECT_EQ(provider.reportsRefused(), 9);
    EXPECT_TRUE(f.logged("sent a report the game cannot use (it is not JSON: column 1: syntax error"));
    EXPECT_TRUE(f.logged("(further ones are only counted)"));
    EXPECT_TRUE(f.logged("sent a line longer than 65536 bytes; skipped")) << "logged only when the connection ends";
}

TEST(GpsdProvider, HoldsAJumpUntilTheNextReportAgrees) {
    SceneFixture f;
    Collected got;
    FakeGpsd gpsd;
    gpsd.Add({{
        tpv(47.1401, 9.5201),
        tpv(27.1892, -153.0481),  // a corrupt sentence: given up, the walk goes on
        tpv(47.1402, 9.5202),
        tpv(48.2082, 16.3738),  // the player is really in Vienna now
        tpv(48.2083, 16.3739),
        tpv(48.2084, 16.3740),
    }});
    GpsdProvider provider("127.0.0.1", gpsd.port());
    ASSERT_TRUE(provider.Start());
    ASSERT_TRUE(pumpUntil(f, [&] { return !got.fixes.empty() && got.fixes.back().latitude == 48.2084; }, 10));
    provider.Stop();
    std::vector<double> latitudes;
    for (auto& fix : got.fixes) latitudes.push_back(fix.latitude);
    EXPECT_EQ(latitudes, (std::vector<double>{47.1401, 47.1402, 48.2083, 48.2084}));
    EXPECT_EQ(provider.fixesHeld(), 2);
    EXPECT_TRUE(f.logged("Location: gpsd puts the position 11567 km from the last fix")) << "the corrupt one";
    EXPECT_TRUE(f.logged("held until the next report agrees"));
    EXPECT_TRUE(f.logged("Location: the next report agrees; the position moves 527 km")) << "to Vienna";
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
    void Replay(const std::string& log) { ReplayFile(testing_support::GpsFake::SharedLog(log)); }
    void ReplayFile(const std::string& path) {
        gpsfake_ = std::make_unique<testing_support::GpsFake>(path);
        if (!gpsfake_->skipReason().empty()) GTEST_SKIP() << gpsfake_->skipReason();
        port_ = gpsfake_->port();
    }
    // Connects (gpsfake needs a moment to bring gpsd up) and follows the log in a map manager.
    void Follow(SceneFixture& f, double seconds, const std::function<bool()>& done) {
        auto* o = engine::GameObject::Create("LocationManager");
        manager_ = o->AddComponent<mapkit::LocationManager>();
        manager_->updateEvery = 0;  // look at every frame
        manager_->onOriginSet.Add([this](mapkit::GeoCoordinate c) { origins_.push_back(c); });
        manager_->onLocationChanged.Add([this](mapkit::GeoCoordinate c) { moves_.push_back(c); });
        provider_ = std::make_unique<GpsdProvider>("127.0.0.1", port_);
        provider_->Start();
        pumpUntil(f, done, seconds);
        provider_->Stop();
        f.step();  // fixes still queued go to this run, not the next
        gpsfake_->Kill();
    }
    void TearDown() override {
        if (provider_) provider_->Stop();
        gpsfake_.reset();
    }
    int port_ = 0;
    std::unique_ptr<testing_support::GpsFake> gpsfake_;
    std::unique_ptr<GpsdProvider> provider_;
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

// The recorded walk with one RMC sentence whose degree fields were made negative (the checksum
// made to fit): gpsd turns it into a fix at 27.19 N 153.05 W.
std::string walkWithCorruptSentence(const testing_support::TempDir& dir) {
    std::ifstream in(testing_support::GpsFake::SharedLog("haicom-305N.log"));
    std::ofstream out(dir / "corrupt.log");
    std::string line;
    for (int n = 1, done = 0; std::getline(in, line); ++n) {
        out << line << "\n";
        if (done || n < 200 || line.rfind("$GPRMC", 0) != 0 || line.find(",A,") == std::string::npos) continue;
        std::vector<std::string> fields;
        std::stringstream body(line.substr(1, line.find('*') - 1));
        for (std::string field; std::getline(body, field, ',');) fields.push_back(field);
        fields[3] = "-" + fields[3];
        fields[5] = "-" + fields[5];
        std::string joined = fields[0];
        for (size_t i = 1; i < fields.size(); ++i) joined += "," + fields[i];
        unsigned sum = 0;
        for (char c : joined) sum ^= static_cast<unsigned char>(c);
        out << fmt::format("${}*{:02X}\n", joined, sum);
        done = 1;
    }
    return (dir / "corrupt.log").string();
}

TEST_F(GpsFakeReplay, CorruptSentenceWithAValidChecksumDoesNotMoveTheAvatar) {
    // Without the recorded log the copy would be empty and gpsd would never send a fix.
    const auto recorded = testing_support::GpsFake::SharedLog("haicom-305N.log");
    if (!std::filesystem::exists(recorded)) GTEST_SKIP() << "no recorded log at " << recorded;
    testing_support::TempDir dir;
    ReplayFile(walkWithCorruptSentence(dir));
    if (IsSkipped()) return;
    SceneFixture f;
    mapkit::LocationManager::ResetRun();
    Follow(f, 40, [&] { return provider_->fixesHeld() > 0 && moves_.size() >= 20; });
    ASSERT_EQ(origins_.size(), 1u);
    EXPECT_EQ(provider_->fixesHeld(), 1) << "gpsd passed the corrupt fix on";
    ASSERT_GE(moves_.size(), 20u);
    for (auto& c : moves_) EXPECT_LT(mapkit::GroundDistance(c, origins_[0]), 100.0) << c.latitude << ", " << c.longitude;
}

// A second client of the same gpsd, reading what gpsd sends as the provider reads it, until the
// end of the log: gpsfake then takes its device away, and gpsd says the device is no longer
// active.
class Witness {
public:
    explicit Witness(int port) : thread_([this, port] { read(port); }) {}
    ~Witness() {
        wake_.Ring();
        thread_.join();
    }
    long noFix() const { return noFix_; }
    long fixes() const { return fixes_; }
    bool ended() const { return ended_; }

private:
    void read(int port) {
        std::unique_ptr<kits::location::GpsdConnection> connection;
        while (!connection && !wake_.rung()) {
            auto opened = kits::location::GpsdConnection::Open("127.0.0.1", port, wake_);
            if (opened) connection = std::move(*opened);
            else wake_.Wait(50);  // gpsfake is still bringing gpsd up
        }
        std::string line;
        while (connection && connection->NextLine(line, wake_) == kits::location::GpsdConnection::Read::Line) {
            if (line.find(R"("class":"DEVICE")") != std::string::npos && line.find(R"("activated":0)") != std::string::npos) {
                ended_ = true;
                return;
            }
            const auto kind = kits::location::ReadGpsdReport(line).kind;
            if (kind == kits::location::GpsdReport::Kind::NoFix) ++noFix_;
            if (kind == kits::location::GpsdReport::Kind::Fix) ++fixes_;
        }
    }
    kits::location::Wakeup wake_;
    std::atomic<long> noFix_{0}, fixes_{0};
    std::atomic<bool> ended_{false};
    std::thread thread_;  // last: it uses the members above
};

TEST_F(GpsFakeReplay, LogWithEveryFixInvalidMovesNothing) {
    Replay("garmin-geko201.log");
    if (IsSkipped()) return;
    SceneFixture f;
    mapkit::LocationManager::ResetRun();
    Witness witness(port_);
    bool followedToTheEnd = false;
    Follow(f, 40, [&] {
        followedToTheEnd = provider_->connected();
        return witness.ended();
    });
    ASSERT_TRUE(witness.ended()) << "the log did not end";
    EXPECT_TRUE(followedToTheEnd) << "the provider was not connected while the log played (connections: "
                                  << provider_->connections() << ")";
    // gpsd sent position reports all along (the log has 18 sentences with a position), none of
    // them a fix the game may use.
    EXPECT_GT(witness.noFix(), 10);
    EXPECT_EQ(witness.fixes(), 0);
    EXPECT_EQ(provider_->reportsRefused(), 0) << "the reports are well formed, only without a fix";
    EXPECT_TRUE(origins_.empty());
    EXPECT_TRUE(moves_.empty());
    EXPECT_EQ(provider_->fixesPosted(), 0);
}

}  // namespace
