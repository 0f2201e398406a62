/*
 * Builds the state machines that move figures and cats, with every clip generated in code from
 * sine swings and short key lists. Each public function wraps the model in a Rest, has one clip
 * built per state, then adds transitions that pick a state from an integer parameter. While a clip
 * is built, turn and keys read the part's rest rotation and store it inside the curve data, so the
 * curves hold no reference to the model. Part paths must match the names and nesting the model was
 * built with.
 */
#include "game/content/animations.h"

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace game::content {
namespace {
using engine::AnimationClip;
using engine::Quaternion;
using engine::Vector3;
namespace Quat = engine::Quat;

constexpr float kBlend = 0.2f;  // seconds of cross-fade between states

// A swing about one axis: amplitude degrees, `period` seconds, `phase` in turns.
std::function<Quaternion(float)> swing(Vector3 axis, float amplitude, float period, float phase = 0,
                                       float offset = 0) {
    // Captures by value because the curve is run after this call has returned. With amplitude 2,
    // period 3, phase 0.5 and offset 4, t = 0 gives 4 degrees and t = 0.75 gives 4 + 2 * sin(1.5
    // pi) = 2 degrees. A clip ends on the angle it began with only if its length is a whole number
    // of periods.
    return [=](float t) {
        const float a = offset + amplitude * std::sin(2 * engine::Mathf::PI * (t / period + phase));
        return Quat::AngleAxis(a, axis);
    };
}

constexpr Vector3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// The model's parts at rest: clips turn each part from its own rest pose (cat ears and tails
// are built tilted, by breed).
class Rest {
public:
    explicit Rest(const engine::GameObject& model) : model_(model) {}
    Quaternion operator()(const std::string& path) const {
        const engine::Transform* t = model_.transform()->Find(path);
        // A path that is not found counts as unrotated, so a misspelt part name raises no error
        // here and its curve is still added to the clip.
        return t ? t->localRotation : Quat::Identity();
    }

private:
    // Borrowed, not owned: a Rest must not outlive its model.
    const engine::GameObject& model_;
};

// `curve` applied on top of the part's rest rotation.
void turn(AnimationClip& c, const Rest& rest, const std::string& path, std::function<Quaternion(float)> curve) {
    const Quaternion r = rest(path);
    // The curve stands to the right of r, so it turns the part about its own rest axes. Swapping
    // the factors would make a tilted ear or tail swing about its parent's axes instead.
    c.AddRotationCurve(path, [r, curve = std::move(curve)](float t) { return r * curve(t); });
}
// Euler keys (degrees) on top of the part's rest rotation.
void keys(AnimationClip& c, const Rest& rest, const std::string& path, std::vector<std::pair<float, Vector3>> k) {
    const Quaternion r = rest(path);
    std::vector<std::pair<float, Quaternion>> q;
    for (auto& [t, e] : k) q.emplace_back(t, r * Quat::Euler(e));
    c.AddRotationKeys(path, std::move(q));
}

std::shared_ptr<AnimationClip> figureStand(const Rest& rest) {
    auto c = std::make_shared<AnimationClip>("Stand", 3.0f);
    // The arms mirror each other: opposite offsets and half a turn of phase put them at -4 and 4
    // degrees when t = 0, and at -2 and 2 when t = 0.75.
    turn(*c, rest, "Arm_L", swing(kZ, 2, 3, 0, -4));
    turn(*c, rest, "Arm_R", swing(kZ, 2, 3, 0.5f, 4));
    turn(*c, rest, "Head", swing(kX, 2, 3, 0.25f));
    turn(*c, rest, "Torso", swing(kX, 1, 3));
    return c;
}

std::shared_ptr<AnimationClip> figureWalk(const Rest& rest) {
    constexpr float step = 0.8f;  // one stride of both legs
    auto c = std::make_shared<AnimationClip>("Walk", step);
    turn(*c, rest, "Leg_L", swing(kX, 28, step));
    // Half a turn of phase sets this leg against the left one. Each arm shares its phase with the
    // leg on the other side, as in a natural walk.
    turn(*c, rest, "Leg_R", swing(kX, 28, step, 0.5f));
    turn(*c, rest, "Arm_L", swing(kX, 24, step, 0.5f));
    turn(*c, rest, "Arm_R", swing(kX, 24, step));
    turn(*c, rest, "Torso", swing(kY, 4, step));
    // The negative amplitude turns the head against the torso: at t = 0.2 the torso is at 4
    // degrees and the head at -3.
    turn(*c, rest, "Head", swing(kY, -3, step));
    return c;
}

// Idle variant 4: looks left and right.
std::shared_ptr<AnimationClip> figureLookAround(const Rest& rest) {
    auto c = std::make_shared<AnimationClip>("LookAround", 4.0f);
    keys(*c, rest, "Head", {{0, {0, 0, 0}}, {0.8f, {0, 40, 0}}, {1.6f, {0, 40, 0}}, {2.4f, {0, -40, 0}},
                             {3.2f, {0, -40, 0}}, {4, {0, 0, 0}}});
    // The torso has no second key at 1.6, so it is already turning back while the head's equal
    // keys at 0.8 and 1.6 hold the look.
    keys(*c, rest, "Torso", {{0, {0, 0, 0}}, {0.8f, {0, 10, 0}}, {2.4f, {0, -10, 0}}, {4, {0, 0, 0}}});
    turn(*c, rest, "Arm_L", swing(kZ, 2, 4, 0, -4));
    turn(*c, rest, "Arm_R", swing(kZ, 2, 4, 0.5f, 4));
    return c;
}

// Idle variant 5: raises the right arm and waves.
std::shared_ptr<AnimationClip> figureWave(const Rest& rest) {
    auto c = std::make_shared<AnimationClip>("Wave", 2.4f);
    // The first and last keys are 4 degrees, the angle at which the right arm starts in Stand, so
    // the wave leaves from and returns to the hanging arm.
    keys(*c, rest, "Arm_R", {{0, {0, 0, 4}}, {0.4f, {0, 0, 150}}, {0.7f, {0, 0, 125}}, {1.0f, {0, 0, 155}},
                              {1.3f, {0, 0, 125}}, {1.6f, {0, 0, 150}}, {2.4f, {0, 0, 4}}});
    keys(*c, rest, "Head", {{0, {0, 0, 0}}, {0.4f, {-8, 0, -6}}, {1.6f, {-8, 0, -6}}, {2.4f, {0, 0, 0}}});
    turn(*c, rest, "Arm_L", swing(kZ, 2, 2.4f, 0, -4));
    return c;
}

std::shared_ptr<AnimationClip> catStand(const Rest& rest) {
    auto c = std::make_shared<AnimationClip>("Stand", 2.5f);
    turn(*c, rest, "Body/Tail", swing(kZ, 10, 2.5f, 0, 0));
    // The tip is a child of Tail, so its swing adds to the tail's. A phase of 0.2 turns puts it
    // 0.5 seconds ahead.
    turn(*c, rest, "Body/Tail/TailTip", swing(kZ, 12, 2.5f, 0.2f));
    turn(*c, rest, "Body/Head", swing(kX, 2, 2.5f));
    return c;
}

std::shared_ptr<AnimationClip> catRun(const Rest& rest) {
    constexpr float stride = 0.4f;
    auto c = std::make_shared<AnimationClip>("Run", stride);
    // A gallop: the front pair and the back pair each move together, half a stride apart.
    turn(*c, rest, "Body/Leg_FL", swing(kX, 35, stride));
    // The right leg of each pair runs 0.1 turns, or 0.04 seconds, ahead of the left, so the two do
    // not land as one.
    turn(*c, rest, "Body/Leg_FR", swing(kX, 35, stride, 0.1f));
    turn(*c, rest, "Body/Leg_BL", swing(kX, 35, stride, 0.5f));
    turn(*c, rest, "Body/Leg_BR", swing(kX, 35, stride, 0.6f));
    turn(*c, rest, "Body", swing(kX, 4, stride, 0.25f));
    // Head is a child of Body and would rock with it. At t = 0 the body is at 4 degrees and the
    // head at -5, which leaves the head only 1 degree off level.
    turn(*c, rest, "Body/Head", swing(kX, -5, stride, 0.25f));
    // A long tail is built at -55 degrees about x, so the offset brings it to -90, straight back,
    // with 8 degrees of swing either way.
    turn(*c, rest, "Body/Tail", swing(kX, 8, stride, 0, -35));  // tail streams behind
    turn(*c, rest, "Body/Tail/TailTip", swing(kX, 10, stride, 0.25f));
    return c;
}

std::shared_ptr<AnimationClip> catIdle(const Rest& rest) {
    auto c = std::make_shared<AnimationClip>("Idle", 4.0f);
    keys(*c, rest, "Body/Head", {{0, {0, 0, 0}}, {0.6f, {10, 35, 0}}, {1.8f, {10, 35, 0}}, {2.4f, {0, -35, 8}},
                                  {3.4f, {0, -35, 8}}, {4, {0, 0, 0}}});
    // Each ear flicks while the head holds a look: this one within 0.6 to 1.8 seconds, the right
    // one within 2.4 to 3.4, with the sign reversed for the mirrored side.
    keys(*c, rest, "Body/Head/Ear_L", {{0, {0, 0, 0}}, {1.0f, {0, 0, 0}}, {1.1f, {0, 0, 20}}, {1.3f, {0, 0, 0}}});
    keys(*c, rest, "Body/Head/Ear_R", {{0, {0, 0, 0}}, {2.8f, {0, 0, 0}}, {2.9f, {0, 0, -20}}, {3.1f, {0, 0, 0}}});
    turn(*c, rest, "Body/Tail", swing(kZ, 25, 1.0f));
    turn(*c, rest, "Body/Tail/TailTip", swing(kZ, 20, 1.0f, 0.25f));
    return c;
}

// Any state goes to the state of the parameter's value.
void stateFor(engine::AnimatorController& c, const std::string& parameter, int value, const std::string& state) {
    // One call covers one value; a value that was never registered here has no transition of its
    // own.
    c.AddAnyStateTransition(state).Equals(parameter, value).Duration(kBlend);
}
}  // namespace

std::shared_ptr<engine::AnimatorController> FigureAnimatorController(const engine::GameObject& figure) {
    const Rest rest(figure);
    auto c = std::make_shared<engine::AnimatorController>("Figure");
    // The starting value 1 selects Stand, which is also the first state added. State names are
    // matched as strings, so the names below must repeat those given to AddState.
    c->AddInt("aniKind", 1);
    c->AddState("Stand", figureStand(rest));
    c->AddState("Walk", figureWalk(rest));
    c->AddState("LookAround", figureLookAround(rest));
    c->AddState("Wave", figureWave(rest));
    // 0 idles while a figure waits to be chosen, 3 greets on the dress-up stage.
    stateFor(*c, "aniKind", 0, "LookAround");
    stateFor(*c, "aniKind", 1, "Stand");
    stateFor(*c, "aniKind", 2, "Walk");
    stateFor(*c, "aniKind", 3, "Wave");
    stateFor(*c, "aniKind", 4, "LookAround");
    stateFor(*c, "aniKind", 5, "Wave");
    return c;
}

std::shared_ptr<engine::AnimatorController> CompanionAnimatorController(const engine::GameObject& cat) {
    const Rest rest(cat);
    auto c = std::make_shared<engine::AnimatorController>("Companion");
    c->AddInt("puppystate", 0);
    c->AddState("Stand", catStand(rest));
    c->AddState("Run", catRun(rest));
    c->AddState("Idle", catIdle(rest));
    stateFor(*c, "puppystate", 0, "Stand");
    stateFor(*c, "puppystate", 1, "Run");
    stateFor(*c, "puppystate", 2, "Idle");
    return c;
}

}  // namespace game::content
