/*
 * Gives each tween test a fresh engine, booted in the constructor and reset in the destructor,
 * with helpers to create objects and step frames.
 */
#pragma once
// A booted engine on the manual clock (60 frames per second exactly) with the tween stage.
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <string>

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        engine::InstallTweens();
        engine::Runtime::Boot({.manualClock = true});
    }
    ~TweenTest() override { engine::Engine::Reset(); }

    static engine::Transform* make(const std::string& name = "Tweened", engine::Transform* parent = nullptr) {
        return engine::GameObject::Create(name, parent)->transform();
    }
    // A tween of d seconds needs 60 * d frames, so 0.5 s is frames(30).
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Runtime::Frame();
    }
    static long frame() { return engine::Time::frameCount(); }
};
