#pragma once
// The scene fixture on the manual clock (60 frames per second exactly) for tween tests.
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <string>

class TweenTest : public ::testing::Test, protected testing_support::SceneFixture {
protected:
    TweenTest() : SceneFixture("", {.manualClock = true}) {}

    static engine::Transform* make(const std::string& name = "Tweened", engine::Transform* parent = nullptr) {
        return engine::GameObject::Create(name, parent)->transform();
    }
    static long frame() { return engine::Time::frameCount(); }
};
