/*
 * Checks how the location source turns device fixes, missing location services and boots steering
 * into origin and move events, the no-GPS panel and the demo location. A test loads a small scene
 * whose builder makes the source and subscribes to its events, then posts fixes or input and steps
 * frames by hand. What the source reports reaches the test through a file-level pointer to the
 * fixture's event lists. Settings the builder copies, and the gpsd setup, therefore have to be in
 * place before the scene is loaded.
 */
#include "game/map/device_location_source.h"

#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "kits/location/location_kit.h"
#include "kits/location/location_sources.h"
#include "kits/mapkit/map_config.h"
#include "kits/touch/on_screen_stick.h"
#include "kits/touch/touch_input.h"
#include "engine/ui/ui.h"
#include "support/fake_gpsd.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using game::DeviceLocationSource;
using game::GameDataManager;
using mapkit::GeoCoordinate;
using testing_support::GameDataFixture;

struct Heard {
    std::vector<GeoCoordinate> origins, moves;
};
// The scene builder is registered as a plain function and can't capture the fixture, so it reaches
// the current test through these globals. Null outside a test, in which case the builder
// subscribes nothing.
Heard* heard = nullptr;
float sceneUpdateDistance = 1;

// The map's location side on its own: the source, its panel and the avatar.
void buildSourceScene(engine::Scene&) {
    auto* source = engine::GameObject::Create("LocationManager")->AddComponent<DeviceLocationSource>();
    // Copied once per load: changing sceneUpdateDistance afterwards has no effect on a source
    // already built.
    source->updateDistance = sceneUpdateDistance;
    source->Panel_NoGps = engine::GameObject::Create("Panel_NoGps");
    source->avatar = engine::GameObject::Create("Player");
    if (heard) {
        // The lambdas read the global when they fire, not when they are added, so TearDown
        // destroys the engine data before it clears the pointer.
        source->onOriginSet.Add([](GeoCoordinate c) { heard->origins.push_back(c); });
        source->onLocationChanged.Add([](GeoCoordinate c) { heard->moves.push_back(c); });
    }
}

class DeviceLocationSourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        kits::location::RegisterLocationKit();
        engine::SceneManager::RegisterScene("LocSourceScene", buildSourceScene);
        engine::SceneManager::RegisterScene("LocParkScene", [](engine::Scene&) {});
    }
    void SetUp() override {
        heard = &events;
        // A test may have changed this global, and it outlives the fixture object.
        sceneUpdateDistance = 1;
        GameDataManager::ResetForNewRun();
        data = std::make_unique<GameDataFixture>();
        mapkit::LocationManager::ResetRun();
        data->gdm();  // the persistent manager exists before the map loads
    }
    void TearDown() override {
        kits::location::LocationSources::Stop();
        data.reset();
        (void)kits::location::ConfigureLocationOptions("", "");
        heard = nullptr;
    }
    void load(const std::string& scene = "LocSourceScene") {
        engine::SceneManager::LoadScene(scene);
        step();
    }
    void step(int frames = 1) { data->scene().step(frames); }
    // Steps one frame after posting, so two calls in a row are one frame apart. The 100 ms test
    // counts on that spacing.
    void fix(double lat, double lon) {
        engine::LocationService::Post({lat, lon});
        step();
    }
    DeviceLocationSource* source() { return data->scene().find<DeviceLocationSource>(); }
    // False both when no panel is found and when it is found but inactive.
    bool panelShown() {
        auto* p = engine::GameObject::Find("Panel_NoGps");
        return p && p->activeSelf();
    }
    // Location services on: a gpsd that answers but has no fix yet.
    void gpsdWithoutFix() {
        (void)kits::location::ConfigureLocationOptions("", "127.0.0.1:" + std::to_string(gpsd.port()));
        // Started only after the options name the fake gpsd's port. The check below makes sure
        // that a test waits for a fix and does not take the services-off path.
        kits::location::LocationSources::Start();
        ASSERT_TRUE(kits::location::LocationSources::ServicesEnabled());
    }
    engine::Vector3 scenePos() { return source()->ToScene(source()->currentLocation()); }

    Heard events;
    testing_support::FakeGpsd gpsd;
    std::unique_ptr<GameDataFixture> data;
};

TEST_F(DeviceLocationSourceTest, FirstDeviceFixFixesTheOriginAndEndsTheKitsOwnLooks) {
    gpsdWithoutFix();
    load();
    EXPECT_TRUE(source()->IsUseEngineGPS);
    fix(47.1415, 9.5215);
    ASSERT_EQ(events.origins.size(), 1u);
    EXPECT_EQ(events.origins[0], (GeoCoordinate{47.1415, 9.5215}));
    // The event carries the fix itself, while the origin is the centre of the tile that contains
    // it.
    EXPECT_EQ(source()->origin(), mapkit::TileId::Containing({47.1415, 9.5215}).center());
    EXPECT_FALSE(source()->IsUseEngineGPS);
    EXPECT_FALSE(panelShown());
}

TEST_F(DeviceLocationSourceTest, TwoIdenticalFixesFireOneLocationChanged) {
    sceneUpdateDistance = 0;  // the provider lets everything through; the source itself decides
    gpsdWithoutFix();
    load();
    fix(47.1415, 9.5215);
    // With the frame that fix() steps, eleven frames (about 183 ms) separate the fixes, so the 100
    // ms limit can't be what drops the repeat. The first fix sets the origin and counts as no
    // move.
    step(10);
    fix(47.1416, 9.5215);
    step(10);
    fix(47.1416, 9.5215);
    step(10);
    EXPECT_EQ(events.moves.size(), 1u);
}

TEST_F(DeviceLocationSourceTest, FixesComeAtMostEvery100MsAndTheNewestIsKept) {
    sceneUpdateDistance = 0;
    gpsdWithoutFix();
    load();
    fix(47.1415, 9.5215);
    fix(47.1416, 9.5215);  // one frame (17 ms) later: held
    fix(47.1417, 9.5215);  // held in its place
    EXPECT_TRUE(events.moves.empty());
    // Two frames have passed since the first fix was handled; five more make seven, about 117 ms,
    // so the held fix is due.
    step(5);  // 100 ms after the first
    ASSERT_EQ(events.moves.size(), 1u);
    EXPECT_EQ(events.moves[0], (GeoCoordinate{47.1417, 9.5215}));
}

TEST_F(DeviceLocationSourceTest, FixesCloserThanUpdateDistanceAreNotReported) {
    sceneUpdateDistance = 5;
    gpsdWithoutFix();
    load();
    fix(47.1415, 9.5215);
    step(10);
    fix(47.14153, 9.5215);  // 3.3 m
    step(10);
    EXPECT_TRUE(events.moves.empty());
    // It is 11 m from the first fix and 7.8 m from the dropped one, above 5 m measured from
    // either.
    fix(47.14160, 9.5215);  // 11 m
    EXPECT_EQ(events.moves.size(), 1u);
}

TEST_F(DeviceLocationSourceTest, ServicesOffShowThePanelOncePerRunAndTheDemoLocation) {
    load();
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(data->gdm().IsFirstShowNoGps);
    ASSERT_EQ(events.origins.size(), 1u);
    EXPECT_EQ(events.origins[0], mapkit::kDemoLocation);
    EXPECT_TRUE(source()->IsShowMap);
    // To the cat park and back: the panel stays away for the rest of the run.
    load("LocParkScene");
    load();
    // Nine seconds at 60 frames a second, past the eight-second wait that could also bring up the
    // panel.
    step(9 * 60);
    EXPECT_FALSE(panelShown());
    // A new run asks again.
    TearDown();
    SetUp();
    load();
    EXPECT_TRUE(panelShown());
}

TEST_F(DeviceLocationSourceTest, EightSecondsWithoutAFixShowThePanelAndTheDemoThenAFixTakesOver) {
    gpsdWithoutFix();
    load();
    data->scene().stepSeconds(7.9);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(events.origins.empty());
    // Brings the wait to about 8.1 s, just over the limit that 7.9 s stayed under.
    data->scene().stepSeconds(0.2);
    EXPECT_TRUE(panelShown());
    ASSERT_EQ(events.origins.size(), 1u);
    EXPECT_EQ(events.origins[0], mapkit::kDemoLocation);
    EXPECT_TRUE(source()->IsShowMap);
    fix(-27.2107, 153.0521);
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(source()->IsShowMap);
    // The real fix replaces the demo origin, so it arrives as a second origin and not as a move.
    ASSERT_EQ(events.origins.size(), 2u);
    EXPECT_EQ(events.origins[1], (GeoCoordinate{-27.2107, 153.0521}));
    EXPECT_EQ(source()->origin(), mapkit::TileId::Containing({-27.2107, 153.0521}).center());
    EXPECT_TRUE(events.moves.empty());
}

TEST_F(DeviceLocationSourceTest, BootsSteerOneUnitPerFrameIgnoreFixesAndStopPutsTheLocationBack) {
    gpsdWithoutFix();
    load();
    fix(47.1415, 9.5215);
    step(10);
    const engine::Vector3 start = scenePos();
    kits::touch::TouchInput::SetTouchControlsEnabled(true);
    data->gdm().IsUseMagicBoots = true;
    // One KeyDown holds the key until the KeyUp below, so the steps between them all steer.
    engine::Input::Enqueue({engine::InputEvent::Type::KeyDown, 0, {0, 0}, engine::KeyCode::UpArrow});
    step();
    const size_t before = events.moves.size();
    // The baseline is taken after the first steered frame, so the loop measures steady movement: i
    // units along z after i more frames.
    const engine::Vector3 first = scenePos();
    for (int i = 1; i <= 5; ++i) {
        step();
        EXPECT_NEAR(scenePos().z - first.z, i, 1e-3);
        EXPECT_NEAR(scenePos().x, first.x, 1e-3);
    }
    EXPECT_EQ(events.moves.size(), before + 5);
    // A physical device steers: the on-screen controls go away.
    EXPECT_FALSE(kits::touch::TouchInput::touchControlsEnabled());
    engine::Input::Enqueue({engine::InputEvent::Type::KeyUp, 0, {0, 0}, engine::KeyCode::UpArrow});
    step();
    const GeoCoordinate steered = source()->currentLocation();
    fix(47.1500, 9.5300);  // the device is not listened to while the boots run
    step(10);
    EXPECT_EQ(source()->currentLocation(), steered);
    // The boots end where the device says the player is: its fix that came meanwhile...
    size_t moves = events.moves.size();
    // The place handed over loses to the fix that came while steering. The boots flag is still set
    // during the call and is cleared only afterwards.
    source()->StopMagicBoots(start);
    data->gdm().IsUseMagicBoots = false;
    ASSERT_EQ(events.moves.size(), moves + 1);
    EXPECT_EQ(source()->currentLocation(), (GeoCoordinate{47.1500, 9.5300}));

    // ...or, with none, the place handed over (where the boots were put on).
    const engine::Vector3 putOn = scenePos();
    data->gdm().IsUseMagicBoots = true;
    engine::Input::Enqueue({engine::InputEvent::Type::KeyDown, 0, {0, 0}, engine::KeyCode::RightArrow});
    step(5);
    engine::Input::Enqueue({engine::InputEvent::Type::KeyUp, 0, {0, 0}, engine::KeyCode::RightArrow});
    step();
    // Five held frames at one unit each give about 5; the bound of 3 leaves room for the frames
    // where the key goes down and up.
    EXPECT_GT(scenePos().x - putOn.x, 3);
    moves = events.moves.size();
    source()->StopMagicBoots(putOn);
    data->gdm().IsUseMagicBoots = false;
    ASSERT_EQ(events.moves.size(), moves + 1);
    EXPECT_NEAR(scenePos().x, putOn.x, 1e-3);
    EXPECT_NEAR(scenePos().z, putOn.z, 1e-3);
}

TEST_F(DeviceLocationSourceTest, StickFullyForwardSteersAndKeepsTheTouchControls) {
    gpsdWithoutFix();
    load();
    fix(47.1415, 9.5215);
    auto* root = engine::UI::CreateRoot("UI")->transform();
    auto* stick = engine::UI::Create<kits::touch::OnScreenStick>("Stick", root, {100, 100});
    kits::touch::TouchInput::SetTouchControlsEnabled(true);
    data->gdm().IsUseMagicBoots = true;
    step();
    const engine::Rect r = stick->worldRect();
    // The middle of the top edge is full deflection straight ahead, so only z should change.
    stick->OnUIPress({r.x + r.width / 2, r.y + r.height});
    step();
    const engine::Vector3 a = scenePos();
    step();
    EXPECT_NEAR(scenePos().z - a.z, 1, 1e-3);
    // Unlike the arrow key, the on-screen stick is itself a touch control, so steering with it
    // must not hide the controls.
    EXPECT_TRUE(kits::touch::TouchInput::touchControlsEnabled());
}

}  // namespace
