/*
 * Runs the fix-object script command in a small scene and checks where the location manager ends
 * up. A script names an object, the command moves the current location to it, and the test
 * converts that location back into scene coordinates to compare. An origin has to exist first,
 * which the tests provide with ApplyLocation. Failures come back as text, whether from loading the
 * script or from running it.
 */
#include "engine/app/object_commands.h"
#include "engine/script/script_driver.h"
#include "kits/location/location_kit.h"
#include "kits/mapkit/location_manager.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
using testing_support::SceneFixture;

struct FixObjectFixture {
    FixObjectFixture() {
        kits::location::RegisterLocationKit();
        engine::SetScriptAnchorTag("Player");  // as the game hands down its avatar's tag
        manager = engine::GameObject::Create("LocationManager")->AddComponent<mapkit::LocationManager>();
        manager->updateEvery = 0;
        auto* player = engine::GameObject::Create("Player");
        player->setTag("Player");
        player->transform()->setPosition({100, 0, 100});
        // Seen from the player at x 100, z 100, Far is about 212 away, Near about 22 and Middle
        // 100. The nearest is created neither first nor last, so a pick by creation order would
        // give another cat.
        for (auto [name, at] : {std::pair{"Far", engine::Vector3{-50, 0, -50}}, std::pair{"Near", engine::Vector3{90, 0, 120}},
                                std::pair{"Middle", engine::Vector3{0, 0, 100}}}) {
            auto* cat = engine::GameObject::Create(name);
            cat->setTag("Cat");
            cat->transform()->setPosition(at);
        }
        engine::GameObject::Create("Shop/North")->transform()->setPosition({0, 0, 300});
        f.step();
    }
    // Runs the script to its end; the failure text, or "" when it passed.
    std::string run(const std::string& text) {
        engine::ScriptDriver script;
        if (auto loaded = script.LoadText(text, "test.script"); !loaded) return loaded.message();
        std::ostringstream out;
        // The limit of 120 frames keeps a script that does not end from hanging the test.
        for (int i = 0; i < 120 && script.BeforeFrame(out); ++i) f.step();
        f.step(2);
        return script.failed() ? script.failure() : "";
    }
    engine::Vector3 current() const { return manager->ToScene(manager->currentLocation()); }
    ~FixObjectFixture() { engine::SetScriptAnchorTag(""); }
    SceneFixture f;
    mapkit::LocationManager* manager = nullptr;
};

TEST(FixObject, TagPicksTheMatchNearestTheAvatar) {
    FixObjectFixture x;
    x.manager->ApplyLocation({47.1415, 9.5215});
    EXPECT_EQ(x.run("fix-object tag:Cat\n"), "");
    EXPECT_NEAR(x.current().x, 90, 0.01);
    EXPECT_NEAR(x.current().z, 120, 0.01);
}

TEST(FixObject, PathAndNameWithSlash) {
    FixObjectFixture x;
    x.manager->ApplyLocation({47.1415, 9.5215});
    EXPECT_EQ(x.run("fix-object Far\n"), "");
    EXPECT_NEAR(x.current().x, -50, 0.01);
    EXPECT_EQ(x.run("fix-object name:Shop/North\n"), "");
    EXPECT_NEAR(x.current().z, 300, 0.01);
}

TEST(FixObject, RefusesWithoutObjectOrOriginAndWithBadArguments) {
    FixObjectFixture x;
    // Has to come before ApplyLocation, which sets the origin. Near exists, so the object is not
    // what is missing.
    EXPECT_NE(x.run("fix-object Near\n").find("no origin"), std::string::npos);
    x.manager->ApplyLocation({47.1415, 9.5215});
    EXPECT_NE(x.run("fix-object tag:Dog\n").find("no active object 'tag:Dog'"), std::string::npos);
    EXPECT_NE(x.run("fix-object\n").find("takes one object"), std::string::npos);
    EXPECT_NE(x.run("fix-object a b\n").find("takes one object"), std::string::npos);
}

}  // namespace
