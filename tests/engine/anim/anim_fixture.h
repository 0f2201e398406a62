/*
 * Gives each animation test a freshly booted engine and clears it afterwards. Time moves only when
 * a test asks for it: seconds converts a duration to the nearest whole number of frames, which
 * frames then runs one by one.
 */
#pragma once
// A booted engine with the animation stage and a manual clock.
#include "engine/anim/animation_events.h"
#include "engine/anim/animator.h"
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

#include <gtest/gtest.h>

namespace anim_test {
using namespace engine;

class AnimFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InstallAnimation();
        Runtime::Boot({.manualClock = true});
    }
    void TearDown() override { Engine::Reset(); }
};

inline void frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Frame();
}
inline void seconds(float s) { frames(static_cast<int>(std::lround(s * Runtime::kTicksPerSecond))); }

}  // namespace anim_test
