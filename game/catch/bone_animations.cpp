/*
 * Builds the clips and state machines of the two bone animators in code. Both move the same four
 * knobs along z and turn the bone around the caller's lookEuler, so the rest pose has to match the
 * model's. The thrown bone is steered by two bools that its owner sets and clears, the close-up
 * clone by one-shot triggers.
 */
#include "game/catch/bone_animations.h"

#include "engine/anim/animation_clip.h"

#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {
using engine::AnimationClip;
using engine::Vector3;
using Keys = std::vector<std::pair<float, Vector3>>;

// The knobs of the bone model: x ±0.035 at each end, z ±0.15.
struct Knob {
    const char* name;
    Vector3 rest;
};
constexpr Knob kKnobs[] = {{"Knob_BL", {-0.035f, 0, -0.15f}},
                           {"Knob_BR", {0.035f, 0, -0.15f}},
                           {"Knob_FL", {-0.035f, 0, 0.15f}},
                           {"Knob_FR", {0.035f, 0, 0.15f}}};

// Gives the clip path of a knob below the animated object, such as Look/Knob_BL.
std::string part(const char* name) { return std::string(kBoneLook) + "/" + name; }

// The ends move apart along the bone by `spread` (model units) over `seconds`, from `from`.
void spreadKnobs(AnimationClip& c, float from, float to, float seconds) {
    for (const Knob& k : kKnobs) {
        // The sign of the rest z picks the direction: with a spread of 0.07, Knob_FL goes from
        // 0.15 to 0.22 and Knob_BL from -0.15 to -0.22.
        const float side = k.rest.z < 0 ? -1.0f : 1.0f;
        c.AddPositionKeys(part(k.name), {{0, k.rest + Vector3{0, 0, side * from}}, {seconds, k.rest + Vector3{0, 0, side * to}}});
    }
}

constexpr float kOpenSpread = 0.07f, kBurstSpread = 0.16f;
}  // namespace

std::shared_ptr<engine::AnimatorController> BoneAnimatorController(Vector3 lookEuler) {
    auto open = std::make_shared<AnimationClip>("BoneOpen", 0.4f, false);
    spreadKnobs(*open, 0, kOpenSpread, 0.4f);
    open->AddEulerKeys(kBoneLook, {{0, lookEuler}, {0.4f, lookEuler + Vector3{-35, 0, 0}}});
    auto close = std::make_shared<AnimationClip>("BoneClose", 0.3f, false);
    // Closing starts from the pose in which BoneOpen ends, the same spread and the same -35
    // degrees; change both clips together or the bone jumps.
    spreadKnobs(*close, kOpenSpread, 0, 0.3f);
    close->AddEulerKeys(kBoneLook, {{0, lookEuler + Vector3{-35, 0, 0}}, {0.3f, lookEuler}});

    auto c = std::make_shared<engine::AnimatorController>("Bone");
    c->AddBool("BallOpen").AddBool("BallClose");
    c->AddState("Rest");
    c->AddState("Open", open);
    c->AddState("Close", close);
    c->AddTransition("Rest", "Open").If("BallOpen");
    // BallOpen wins when both bools are set. Without IfNot, Open and Close would keep handing over
    // to each other.
    c->AddTransition("Open", "Close").If("BallClose").IfNot("BallOpen");
    c->AddTransition("Close", "Open").If("BallOpen");
    c->AddTransition("Close", "Rest").IfNot("BallClose").IfNot("BallOpen");
    return c;
}

std::shared_ptr<engine::AnimatorController> BoneCloneAnimatorController(Vector3 lookEuler) {
    // Shut: a few wobbles that settle, as the animal inside gives up.
    auto shut = std::make_shared<AnimationClip>("BoneShut", 2.4f, false);
    Keys wobble;
    const float angles[] = {0, 18, -18, 12, -12, 6, 0};
    // The keys lie 0.3 s apart, so the last one falls at 1.8 s and the bone lies still for the
    // rest of the 2.4 s.
    for (int k = 0; k < 7; ++k) wobble.emplace_back(0.3f * static_cast<float>(k), lookEuler + Vector3{0, 0, angles[k]});
    shut->AddEulerKeys(kBoneLook, std::move(wobble));
    // Burst: two wobbles, then the ends fly apart and the bone spins.
    auto burst = std::make_shared<AnimationClip>("BoneBurst", 1.4f, false);
    // The spin goes in steps of 120 degrees and ends on a full turn, which looks the same as the
    // rest pose.
    burst->AddEulerKeys(kBoneLook, {{0, lookEuler},
                                    {0.3f, lookEuler + Vector3{0, 0, 20}},
                                    {0.6f, lookEuler + Vector3{0, 0, -20}},
                                    {0.8f, lookEuler},
                                    {1.0f, lookEuler + Vector3{0, 0, 120}},
                                    {1.2f, lookEuler + Vector3{0, 0, 240}},
                                    {1.4f, lookEuler + Vector3{0, 0, 360}}});
    for (const Knob& k : kKnobs) {
        const float side = k.rest.z < 0 ? -1.0f : 1.0f;
        // The knobs leave at 0.8 s, when the wobble is back at rest, and Knob_BL ends at z =
        // -0.31.
        burst->AddPositionKeys(part(k.name), {{0.8f, k.rest}, {1.1f, k.rest + Vector3{0, 0, side * kBurstSpread}}});
    }

    auto c = std::make_shared<engine::AnimatorController>("BoneClone");
    c->AddTrigger("Close").AddTrigger("Open");
    c->AddState("Idle");
    c->AddState("Shut", shut);
    c->AddState("Burst", burst);
    // Either trigger works from whichever state is current, and no transition leads back to Idle.
    c->AddAnyStateTransition("Shut").If("Close");
    c->AddAnyStateTransition("Burst").If("Open");
    return c;
}

}  // namespace game
