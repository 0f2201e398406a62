#pragma once
// The scene fixture on the manual clock for animation tests.
#include "engine/anim/animation_events.h"
#include "engine/anim/animator.h"
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

namespace anim_test {
using namespace engine;

class AnimFixture : public ::testing::Test, protected testing_support::SceneFixture {
protected:
    AnimFixture() : SceneFixture("", {.manualClock = true}) {}
    void seconds(float s) { step(static_cast<int>(std::lround(s * Runtime::kTicksPerSecond))); }
};

}  // namespace anim_test
