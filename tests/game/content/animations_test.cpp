/*
 * Checks the animator controllers built for the two figures and the cats against the models they
 * are meant to move. One test walks the states, clips and tracks of a controller and resolves each
 * track path on a fresh copy of the model; the other runs an Animator for sixty steps and measures
 * how far one part turns. Models are loaded through Resources, so both tests set up a scene and
 * register the content before anything else.
 */
#include "game/content/animations.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/resources/resources.h"
#include "game/content/cat_looks.h"
#include "game/content/content.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace game::content {
namespace {
using namespace engine;
using testing_support::SceneFixture;

using MakeController = std::shared_ptr<AnimatorController> (*)(const GameObject&);

struct Model {
    std::string path;
    MakeController make;
};

// Lists the two figures and then cat ids 0 to kCatTemplateCount - 1, so a new cat template is
// covered as soon as that constant grows.
std::vector<Model> everyModel() {
    std::vector<Model> out = {{"boy_character", FigureAnimatorController}, {"girl_character", FigureAnimatorController}};
    for (int id = 0; id < kCatTemplateCount; ++id) out.push_back({AnimalPath(id), CompanionAnimatorController});
    return out;
}

// Every clip of every model moves parts the model has, and starts each part from its own rest
// pose where its keys start at rest (the cats' ears and tails are built tilted by breed).
TEST(Animations, ClipsFitEveryModelAndKeepItsRestPose) {
    SceneFixture f;
    RegisterContent();
    for (const auto& m : everyModel()) {
        GameObject* model = Instantiate(Resources::Load(m.path));
        ASSERT_NE(model, nullptr) << m.path;
        auto controller = m.make(*model);
        EXPECT_TRUE(controller->Problems().empty()) << m.path;
        for (const auto& state : controller->states()) {
            ASSERT_TRUE(state.clip) << state.name;
            for (const auto& track : state.clip->tracks()) {
                // Paths are resolved from the model's root, so a part that was renamed or moved to
                // another parent shows up here as null.
                const Transform* part = model->transform()->Find(track.path);
                ASSERT_NE(part, nullptr) << m.path << " " << state.name << " " << track.path;
                EXPECT_EQ(track.property, AnimatedProperty::LocalRotation) << "only joints turn";
            }
        }
        // The builder's address tells cats from figures, since Model has no separate field for the
        // kind.
        if (m.make == CompanionAnimatorController) {
            const auto* idle = controller->FindState("Idle");
            ASSERT_NE(idle, nullptr);
            const auto* ear = idle->clip->Find("Body/Head/Ear_L", AnimatedProperty::LocalRotation);
            ASSERT_NE(ear, nullptr);
            const Quaternion rest = model->transform()->Find("Body/Head/Ear_L")->localRotation;
            // A clip that disagreed with the built pose at time 0 would make a tilted ear jump
            // when Idle starts.
            EXPECT_LT(Quat::Angle(AnimationClip::SampleRotation(*ear, 0), rest), 0.01f) << m.path;
        }
        Destroy(model);
    }
}

TEST(Animations, TheParameterValuesPickTheirStatesAndTheLimbsMove) {
    SceneFixture f;
    RegisterContent();
    struct Case {
        std::string model, parameter;
        int value;
        std::string state, part;
        float minSwing;  // degrees the part must turn from rest within the first second
    };
    // A minSwing of 0 marks a standing case, which is checked the other way round: the part must
    // stay within 0.01 degrees of rest.
    const Case cases[] = {
        {"boy_character", "aniKind", 2, "Walk", "Leg_L", 20},
        {"girl_character", "aniKind", 2, "Walk", "Arm_R", 15},
        {"boy_character", "aniKind", 4, "LookAround", "Head", 30},
        {"girl_character", "aniKind", 5, "Wave", "Arm_R", 100},
        {"boy_character", "aniKind", 1, "Stand", "Leg_L", 0},
        {AnimalPath(4), "puppystate", 1, "Run", "Body/Leg_FL", 25},
        {AnimalPath(10), "puppystate", 2, "Idle", "Body/Head", 20},
        {AnimalPath(20), "puppystate", 0, "Stand", "Body/Leg_BR", 0},
    };
    for (const auto& c : cases) {
        GameObject* model = Instantiate(Resources::Load(c.model));
        // Taken before the Animator is added, because once it runs localRotation holds the
        // animated pose.
        const Quaternion rest = model->transform()->Find(c.part)->localRotation;
        auto* animator = model->AddComponent<Animator>();
        animator->SetController(c.parameter == "aniKind" ? FigureAnimatorController(*model)
                                                         : CompanionAnimatorController(*model));
        animator->SetInteger(c.parameter, c.value);
        float most = 0;
        for (int i = 0; i < 60; ++i) {
            f.step();
            // The peak is kept rather than the last angle, as a limb that swings back may be near
            // rest again at step 60.
            most = std::max(most, Quat::Angle(model->transform()->Find(c.part)->localRotation, rest));
        }
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(c.state)) << c.model << " " << c.value;
        if (c.minSwing > 0)
            EXPECT_GT(most, c.minSwing) << c.model << " " << c.state << " " << c.part;
        else
            EXPECT_LT(most, 0.01f) << c.state << " leaves " << c.part << " at rest";
        Destroy(model);
    }
}

}  // namespace
}  // namespace game::content
