/*
 * Tests how the location manager turns positions into an origin and moves. The first valid
 * position sets the origin to the centre of its tile and is announced by onOriginSet; later,
 * different ones go out through onLocationChanged. Positions come in directly through
 * ApplyLocation or from the engine's location service, which the manager looks at as frames step.
 * Origin and current location outlive a scene load, while a new SceneFixture starts without an
 * origin.
 */
#include "kits/mapkit/location_manager.h"

#include "engine/scene/scene_manager.h"
#include "kits/location/location_kit.h"
#include "kits/mapkit/map_config.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using mapkit::GeoCoordinate;
using mapkit::LocationManager;
using testing_support::SceneFixture;

// Keeps the two kinds of announcement apart, in order of arrival. The listeners hold `this`, so a
// Heard must stay in place for as long as the manager can still announce something.
struct Heard {
    std::vector<GeoCoordinate> origins, moves;
    void Listen(LocationManager* m) {
        m->onOriginSet.Add([this](GeoCoordinate c) { origins.push_back(c); });
        m->onLocationChanged.Add([this](GeoCoordinate c) { moves.push_back(c); });
    }
};

// A scene with nothing but the kit's manager; `listening` hears it from the scene's build on.
Heard* listening = nullptr;
void buildManagerScene(engine::Scene&) {
    auto* m = engine::GameObject::Create("LocationManager")->AddComponent<LocationManager>();
    // Null except in the reload test. Listening has to begin in the builder there, since the
    // standing origin is announced during the first frames and a listener added after them would
    // come too late.
    if (listening) listening->Listen(m);
}

class LocationManagerTest : public ::testing::Test {
protected:
    // Runs before the first test object is made, as it must: the member `f` asks for
    // KitManagerScene by name while it is constructed.
    static void SetUpTestSuite() {
        kits::location::RegisterLocationKit();
        engine::SceneManager::RegisterScene("KitManagerScene", buildManagerScene);
        engine::SceneManager::RegisterScene("KitEmptyScene", [](engine::Scene&) {});
    }
    SceneFixture f{"KitManagerScene"};
    // Looked up on each call and not stored, because loading a scene replaces the manager.
    LocationManager* manager() { return f.find<LocationManager>(); }
};

TEST_F(LocationManagerTest, FirstFixSnapsTheOriginToItsTileCentreAndAnnouncesTheFixItself) {
    Heard heard;
    heard.Listen(manager());
    const GeoCoordinate fix{47.1415, 9.5215};
    manager()->ApplyLocation(fix);
    ASSERT_EQ(heard.origins.size(), 1u);
    EXPECT_EQ(heard.origins[0], fix);
    EXPECT_TRUE(heard.moves.empty());
    EXPECT_EQ(manager()->origin(), mapkit::TileId::Containing(fix).center());
    EXPECT_EQ(manager()->currentLocation(), fix);
    // The origin tile stands at the scene's (0, 0, 0); the fix lies within half a tile of it.
    const engine::Vector3 o = manager()->ToScene(manager()->origin());
    EXPECT_NEAR(o.x, 0, 1e-3);
    EXPECT_NEAR(o.z, 0, 1e-3);
    const engine::Vector3 p = manager()->ToScene(fix, 7.f);
    // A tile is about 208 m wide at this latitude, so the fix may lie up to some 104 m away on
    // each axis.
    const double half = manager()->projection().tileSceneSize() / 2;
    EXPECT_LE(std::abs(p.x), half);
    EXPECT_LE(std::abs(p.z), half);
    EXPECT_EQ(p.y, 7.f);
    EXPECT_EQ(manager()->ToScene(fix, engine::Vector3{0, 3, 0}).y, 3.f);
    const GeoCoordinate back = manager()->ToGeo(p);
    EXPECT_NEAR(back.latitude, fix.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, fix.longitude, 1e-9);
}

TEST_F(LocationManagerTest, EqualPositionsChangeNothingAndOthersMoveTheLocation) {
    Heard heard;
    heard.Listen(manager());
    manager()->ApplyLocation({47.1415, 9.5215});
    manager()->ApplyLocation({47.1416, 9.5215});
    manager()->ApplyLocation({47.1416, 9.5215});
    manager()->ApplyLocation({47.1416, 9.5216});
    manager()->ApplyLocation({95, 9.5});  // impossible: ignored
    // Of the five calls the first sets the origin, the second moves, the third repeats the second,
    // the fourth moves by longitude alone and the fifth is out of range: two moves.
    ASSERT_EQ(heard.moves.size(), 2u);
    EXPECT_EQ(heard.moves[1], (GeoCoordinate{47.1416, 9.5216}));
    EXPECT_EQ(heard.origins.size(), 1u);
}

TEST_F(LocationManagerTest, KitLooksAtTheEngineServiceEveryUpdateEvery) {
    Heard heard;
    heard.Listen(manager());
    manager()->updateEvery = 0.5f;
    engine::LocationService::Post({47.15, 9.52});
    f.step(20);  // a third of a second: not looked yet
    EXPECT_TRUE(heard.origins.empty());
    // Now 32 frames have passed, a little over half a second, so the interval of 0.5 has run out
    // once.
    f.step(12);
    ASSERT_EQ(heard.origins.size(), 1u);
    EXPECT_EQ(heard.origins[0], (GeoCoordinate{47.15, 9.52}));
    manager()->IsUseEngineGPS = false;
    engine::LocationService::Post({47.16, 9.52});
    // Four times the interval: with the flag still on, the second position would have been taken
    // up.
    f.stepSeconds(2);
    EXPECT_TRUE(heard.moves.empty());
}

TEST_F(LocationManagerTest, OriginOutlivesASceneReloadAndIsAnnouncedToTheNewScene) {
    manager()->ApplyLocation({47.1415, 9.5215});
    manager()->ApplyLocation({47.1420, 9.5220});
    const GeoCoordinate origin = manager()->origin();
    // A scene without a manager comes in between, so the next manager can know the origin only
    // from what outlives scenes.
    engine::SceneManager::LoadScene("KitEmptyScene");
    f.step();
    Heard heard;
    listening = &heard;
    engine::SceneManager::LoadScene("KitManagerScene");
    f.step(2);
    // Cleared before `heard` goes out of scope, or a later build of the scene would write through
    // a dangling pointer.
    listening = nullptr;
    ASSERT_NE(manager(), nullptr);
    // Listeners that the scene's builder adds hear the standing origin and the player's place.
    ASSERT_EQ(heard.origins.size(), 1u);
    // The event carries the first fix itself, not the tile centre that origin() returns.
    EXPECT_EQ(heard.origins[0], (GeoCoordinate{47.1415, 9.5215}));
    ASSERT_EQ(heard.moves.size(), 1u);
    EXPECT_EQ(heard.moves[0], (GeoCoordinate{47.1420, 9.5220}));
    EXPECT_TRUE(manager()->hasOrigin());
    EXPECT_EQ(manager()->origin(), origin);
    EXPECT_EQ(manager()->currentLocation(), (GeoCoordinate{47.1420, 9.5220}));
}

TEST_F(LocationManagerTest, ANewRunStartsWithoutOrigin) {
    manager()->ApplyLocation({47.1415, 9.5215});
    SceneFixture again{"KitManagerScene"};
    EXPECT_FALSE(again.find<LocationManager>()->hasOrigin());
}

TEST_F(LocationManagerTest, DemoModeShowsVaduz) {
    Heard heard;
    auto* o = engine::GameObject::Create("Demo");
    auto* demo = o->AddComponent<LocationManager>();
    // Set before the first step; after it the demo place is announced although no position was
    // ever given.
    demo->motionMode = mapkit::MotionMode::Demo;
    heard.Listen(demo);
    f.step();
    ASSERT_EQ(heard.origins.size(), 1u);
    EXPECT_EQ(heard.origins[0], mapkit::kDemoLocation);
    EXPECT_TRUE(demo->IsShowMap);
}

}  // namespace
