// A park cat on its own: where it wanders, how often it sets off, the steps it takes, the
// fall it keeps, and how the park takes it out of its wandering and lets it go again.
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/random/random.h"
#include "game/park/cat5_ai.h"
#include "game/park/cat_controller.h"
#include "game/park/park_cat_animations.h"
#include "support/scene_fixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {
using namespace engine;
using game::Cat5_AI;
using game::CatController;

struct Cat {
    GameObject* object = nullptr;
    CharacterController* walker = nullptr;
    Cat5_AI* ai = nullptr;
    Animator* animator = nullptr;
};

struct Park {
    testing_support::SceneFixture scene;
    GameObject* area = nullptr;

    Park() {
        auto* floor = GameObject::Create("Floor");
        auto* box = floor->AddComponent<BoxCollider>();
        box->size = {40, 1, 40};
        box->center = {0, -0.5f, 0};
        area = GameObject::Create("MoveArea");
        area->transform()->localScale = {4, 1, 6};
    }
    // A cat with the park's animator on a model of one part tree (only the parameters matter).
    Cat cat(Vector3 at, float vitality = 50) {
        Cat c;
        c.object = GameObject::Create("Cat");
        c.object->SetActive(false);
        c.object->transform()->setPosition(at);
        c.walker = c.object->AddComponent<CharacterController>();
        c.walker->radius = 0.1f;
        c.walker->height = 0.3f;
        c.walker->center = {0, 0.16f, 0};
        c.walker->stepOffset = 0.03f;
        auto* model = GameObject::Create("Model", c.object->transform());
        GameObject::Create("Body", model->transform());
        c.animator = model->AddComponent<Animator>();
        c.animator->SetController(game::ParkCatAnimatorController(*model));
        c.ai = c.object->AddComponent<Cat5_AI>();
        c.ai->P_Cat = c.object;
        c.ai->MoveArea = area;
        c.ai->MoveTarget = GameObject::Create("Target");
        c.ai->Vitality = vitality;
        c.ai->speed = 1;
        c.object->SetActive(true);
        return c;
    }
};

TEST(ParkCatWandering, DestinationsStayInsideTheAreaWhateverTheStartingLimits) {
    Park park;
    park.area->transform()->setPosition({1, 0, -2});
    Cat c = park.cat({1, 0, -2});
    EXPECT_FLOAT_EQ(c.ai->L_xlimit, 2);
    EXPECT_FLOAT_EQ(c.ai->R_xlimit, -2);
    EXPECT_FLOAT_EQ(c.ai->F_zlimit, -3);
    EXPECT_FLOAT_EQ(c.ai->B_zlimit, 3);
    float minX = 9, maxX = -9, minZ = 9, maxZ = -9;
    for (int i = 0; i < 4000; ++i) {
        c.ai->RandPosition();
        minX = std::min(minX, c.ai->Move_Pos.x);
        maxX = std::max(maxX, c.ai->Move_Pos.x);
        minZ = std::min(minZ, c.ai->Move_Pos.z);
        maxZ = std::max(maxZ, c.ai->Move_Pos.z);
    }
    EXPECT_GE(minX, -1);
    EXPECT_LE(maxX, 3);
    EXPECT_GE(minZ, -5);
    EXPECT_LE(maxZ, 1);
    // The whole area is used, not a corner of it.
    EXPECT_LT(minX, -0.9f);
    EXPECT_GT(maxX, 2.9f);
    EXPECT_LT(minZ, -4.9f);
    EXPECT_GT(maxZ, 0.9f);
}

TEST(ParkCatWandering, AStandingCatSetsOffOnAboutOneFrameInAHundred) {
    Park park;
    Cat c = park.cat({0, 0, 0});
    park.scene.step(10);  // on the floor
    const int frames = 30000;
    int starts = 0;
    for (int i = 0; i < frames; ++i) {
        // Back where it stood, at rest, so that every frame is a standing frame.
        c.ai->OnMove_Flag = false;
        c.ai->MoveTarget_MoveFlag = false;
        c.object->transform()->setPosition({0, c.object->transform()->position().y, 0});
        const Vector3 before = c.ai->endPosition;
        park.scene.step();
        if (c.ai->endPosition != before) ++starts;  // a new destination is drawn only on setting off
    }
    const double rate = static_cast<double>(starts) / frames;
    EXPECT_GT(rate, 0.0085) << starts << " of " << frames;
    EXPECT_LT(rate, 0.0115) << starts << " of " << frames;
}

TEST(ParkCatWandering, AWalkStepsTowardsItsDestinationAtItsSpeedAndStopsWithinReach) {
    Park park;
    Cat c = park.cat({0, 0, 0}, 1e6f);  // it never decides on its own
    park.scene.step(10);
    // A trip of more than 0.8: the destination is drawn until it is far enough.
    c.ai->OnMove_Flag = true;
    c.ai->MoveTarget_MoveFlag = true;
    c.ai->endPosition = {1.5f, 0, 2};
    c.ai->speed = 1;
    c.animator->SetBool("walk", true);
    Vector3 before = c.object->transform()->position();
    int frames = 0;
    while (c.ai->OnMove_Flag && frames < 600) {
        park.scene.step();
        ++frames;
        const Vector3 now = c.object->transform()->position();
        const float moved = glm::length(Vector3{now.x - before.x, 0, now.z - before.z});
        EXPECT_LE(moved, 1.0f / 60 + 1e-4f) << "frame " << frames;
        before = now;
    }
    ASSERT_FALSE(c.ai->OnMove_Flag);
    // 2.5 away at 1 per second, arriving 0.4 short.
    EXPECT_NEAR(frames, (2.5 - 0.4) * 60, 3);
    EXPECT_LT(glm::distance(c.object->transform()->position(), c.ai->endPosition), Cat5_AI::kArriveDistance);
    EXPECT_FALSE(c.animator->GetBool("walk"));
    EXPECT_FALSE(c.animator->GetBool("run"));
    // It faces the way it went.
    const Vector3 forward = c.object->transform()->forward();
    EXPECT_GT(glm::dot(forward, glm::normalize(Vector3{1.5f, 0, 2})), 0.99f);
}

TEST(ParkCatWandering, AHopWithinReachKeepsThePreviousSpeedAndSetsNoGait) {
    Park park;
    park.area->transform()->localScale = {1.1f, 1, 1.1f};  // every destination is within a hop
    Cat c = park.cat({0, 0, 0});
    c.ai->speed = 1.5f;
    ASSERT_TRUE(park.scene.stepUntil([&] { return c.ai->OnMove_Flag; }, 3000));
    EXPECT_FALSE(c.ai->MoveTarget_MoveFlag);
    EXPECT_FLOAT_EQ(c.ai->speed, 1.5f);
    EXPECT_FALSE(c.animator->GetBool("walk"));
    EXPECT_FALSE(c.animator->GetBool("run"));
}

TEST(ParkCatWandering, SpeedPatternRunsOnTwoDrawsInFive) {
    Park park;
    Cat c = park.cat({0, 0, 0});
    int runs = 0;
    for (int i = 0; i < 5000; ++i) {
        c.ai->SpeedPattern();
        const bool run = c.animator->GetBool("run"), walk = c.animator->GetBool("walk");
        EXPECT_NE(run, walk);
        EXPECT_FLOAT_EQ(c.ai->speed, run ? 2.f : 1.f);
        runs += run;
    }
    EXPECT_NEAR(runs / 5000.0, 0.4, 0.03);
}

TEST(ParkCatGravity, AFallingCatNeitherDecidesNorWalksAndTheFallEndsOnTheFloor) {
    Park park;
    Cat c = park.cat({0, 1, 0}, 0.5f);
    const Vector3 end = c.ai->endPosition;
    park.scene.step(5);
    EXPECT_FALSE(c.ai->grounded());
    EXPECT_FALSE(c.ai->OnMove_Flag);
    EXPECT_EQ(c.ai->endPosition, end);
    EXPECT_FLOAT_EQ(c.object->transform()->position().x, 0);
    EXPECT_LT(c.ai->moveDirection.y, -20.f * 4 / 60);  // still speeding up
    park.scene.stepUntil([&] { return c.ai->grounded(); }, 120);
    ASSERT_TRUE(c.ai->grounded());
    EXPECT_NEAR(c.object->transform()->position().y, 0, 0.02f);
}

TEST(ParkCatGravity, TheDownwardSpeedStartsAfreshOnEveryFrameOnTheFloor) {
    Park park;
    Cat c = park.cat({0, 0.5f, 0}, 1e6f);
    park.scene.stepSeconds(1);
    ASSERT_TRUE(c.ai->grounded());
    // A minute on the floor: the fall is one frame's gravity at most, never the minute's.
    for (int i = 0; i < 3600; ++i) {
        park.scene.step();
        ASSERT_GE(c.ai->moveDirection.y, -c.ai->gravity / 60 - 1e-4f) << "frame " << i;
    }
    EXPECT_NEAR(c.object->transform()->position().y, 0, 0.02f);
    // Lifted off the floor, it falls from rest rather than at a minute's speed.
    c.object->transform()->setPosition({0, 0.5f, 0});
    park.scene.step(3);
    EXPECT_GT(c.object->transform()->position().y, 0.4f);
}

// The handle the park's player picks a cat by, wired to the cat's own parts.
CatController* handleOf(const Cat& c) {
    auto* handle = c.object->AddComponent<CatController>();
    handle->Cat = c.object->transform();
    handle->animator = c.animator;
    handle->catAI = c.ai;
    return handle;
}

TEST(ParkCatHandle, APickedCatFacesTheCameraSideAtOnceAndStandsASecondLater) {
    Park park;
    Cat c = park.cat({0, 0, 0});
    CatController* handle = handleOf(c);
    c.object->transform()->setEulerAngles({0, 37, 0});
    c.animator->SetBool("walk", true);
    handle->moveToTarget();
    EXPECT_FALSE(c.ai->enabled());
    EXPECT_NEAR(c.object->transform()->eulerAngles().y, 180, 0.01f);
    EXPECT_FALSE(c.animator->GetBool("walk"));
    EXPECT_TRUE(c.animator->GetBool("stay"));
    park.scene.stepSeconds(0.9);
    EXPECT_FALSE(c.animator->GetBool("stand"));
    park.scene.stepSeconds(0.2);
    EXPECT_TRUE(c.animator->GetBool("stand"));
    EXPECT_FALSE(c.animator->GetBool("stay"));

    handle->RestartCatAI();
    EXPECT_TRUE(c.ai->enabled());
    EXPECT_TRUE(c.animator->GetBool("walk"));
    EXPECT_FALSE(c.animator->GetBool("stand"));
}

TEST(ParkCatHandle, ALetGoBeforeTheCatStoodUpDoesNotStandItUpLater) {
    Park park;
    Cat c = park.cat({0, 0, 0});
    CatController* handle = handleOf(c);
    handle->moveToTarget();
    park.scene.stepSeconds(0.5);
    handle->RestartCatAI();
    park.scene.stepSeconds(1);
    EXPECT_FALSE(c.animator->GetBool("stand"));
}

TEST(ParkCatAnimations, TheControllerHasNoFaults) {
    testing_support::SceneFixture scene;
    auto* model = GameObject::Create("Model");
    GameObject::Create("Body", model->transform());
    auto c = game::ParkCatAnimatorController(*model);
    EXPECT_TRUE(c->Problems().empty()) << c->Problems().front();
}

}  // namespace
