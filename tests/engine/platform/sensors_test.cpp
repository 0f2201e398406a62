/*
 * Checks that the gyroscope and compass give zero until enabled and then report values worked out
 * from their simulated source. The gyro test writes the source directly and counts frames against
 * the update interval; the compass test drives the heading through a script, then tries scripts
 * that must fail to load.
 */
#include "../render/render_fixture.h"

#include "engine/input/input.h"
#include "engine/input/sensors.h"
#include "engine/script/script_driver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine {
namespace {
using test::MediaFixture;

TEST(Sensors, GyroReadsZeroUntilEnabledAndRefreshesAtItsInterval) {
    MediaFixture f;
    Gyroscope& g = Input::gyro();
    g.source.userAcceleration = {0, 0.4f, 0};
    f.step();
    EXPECT_EQ(g.userAcceleration(), (Vector3{0, 0, 0}));
    g.setEnabled(true);
    // 0.1 s is six frames, so after a reading the new source values appear only on the sixth step.
    g.setUpdateInterval(0.1f);
    f.step();
    EXPECT_EQ(g.userAcceleration(), (Vector3{0, 0.4f, 0}));
    g.source.userAcceleration = {0, -0.4f, 0};
    g.source.rate = {0.5f, 0, 0};
    g.source.bias = {0.1f, 0, 0};
    f.step(3);  // 0.05 s: still the old reading
    EXPECT_EQ(g.userAcceleration().y, 0.4f);
    f.step(3);
    EXPECT_EQ(g.userAcceleration().y, -0.4f);
    // The unbiased rate is the source rate less its bias, 0.5 - 0.1.
    EXPECT_FLOAT_EQ(g.rotationRateUnbiased().x, 0.4f);
}

TEST(Sensors, CompassFromTheScriptAndFromKeys) {
    MediaFixture f;
    Compass& c = Input::compass();
    RegisterEngineScriptCommands();
    ScriptDriver d;
    auto loaded = d.LoadText("heading 350 10\nkey end 0.5\n", "t");
    ASSERT_TRUE(loaded) << loaded.message();
    std::ostringstream out;
    while (d.BeforeFrame(out)) f.step();
    // One more frame lets Input take the last events the script sent.
    f.step();
    EXPECT_EQ(c.magneticHeading(), 0);  // disabled
    c.setEnabled(true);
    // 350 + 90°/s over the half second the key was held, wrapped.
    EXPECT_NEAR(c.magneticHeading(), 35, 1e-3f);
    EXPECT_EQ(c.headingAccuracy(), 10);
    c.declination = -40;
    // The declination is added and wrapped: 35 - 40 = -5, which reads as 355.
    EXPECT_NEAR(c.trueHeading(), 355, 1e-3f);
    EXPECT_FALSE(d.LoadText("heading north\n", "t"));
    auto gyro = d.LoadText("gyro spin 1 2 3\n", "t");
    EXPECT_FALSE(gyro);
    EXPECT_NE(gyro.message().find("unknown reading"), std::string::npos);
}

}  // namespace
}  // namespace engine
