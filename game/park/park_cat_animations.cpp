/*
 * Builds an animator controller whose clips are worked out from one model's rest pose, so each
 * model needs its own. The tables of poses and reactions are multiplied out: every pose gets a
 * held clip and one clip per reaction, and the transitions find those states by putting the same
 * names together again. The walk, run, look-about and jump clips are added singly, then the
 * transitions, with pose changes entered before reactions. Parts are addressed by path, both to
 * read the rest pose and to name the clip's tracks.
 */
#include "game/park/park_cat_animations.h"

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {
using engine::AnimationClip;
using engine::AnimatorController;
using engine::Quaternion;
using engine::Vector3;
namespace Quat = engine::Quat;

constexpr float kBlend = 0.25f;
// One full period of the tail's sway in poseClip, so the held clip ends where it began.
constexpr float kPoseSeconds = 2.5f;

const char* const kBody = "Body";
const char* const kHead = "Body/Head";
const char* const kEarL = "Body/Head/Ear_L";
const char* const kEarR = "Body/Head/Ear_R";
const char* const kLegFL = "Body/Leg_FL";
const char* const kLegFR = "Body/Leg_FR";
const char* const kLegBL = "Body/Leg_BL";
const char* const kLegBR = "Body/Leg_BR";
const char* const kTail = "Body/Tail";
const char* const kTailTip = "Body/Tail/TailTip";

// A held pose: the body lowered to `height` of its standing height and shifted along z, each
// part turned (Euler degrees) from its rest pose. Legs hang along -y: +x swings a leg back;
// the tail runs along +y, leaning back from upright: -x lowers it behind the cat.
struct Pose {
    const char* state;
    const char* flag;  // the bool that holds it; none for standing
    float height;
    float shift;
    std::map<std::string, Vector3> turns;
};

// Children inherit the body's turn, so their own turns make up for it: in Sit the body tips by -48
// and the front legs turn by +48, which leaves them upright, while the head's +42 leaves it at -6.
const std::vector<Pose>& poses() {
    static const std::vector<Pose> p = {
        {"Stand", nullptr, 1, 0, {}},
        {"Sit", "sitdown", 0.62f, -0.06f,
         {{kBody, {-48, 0, 0}}, {kHead, {42, 0, 0}}, {kLegFL, {48, 0, 0}}, {kLegFR, {48, 0, 0}},
          {kLegBL, {-75, 0, 0}}, {kLegBR, {-75, 0, 0}}, {kTail, {25, 0, 0}}}},
        {"LieRight", "lieright", 0.45f, 0,
         {{kBody, {0, 0, -80}}, {kHead, {0, 0, 55}}, {kLegFL, {-25, 0, 0}}, {kLegFR, {-35, 0, 0}},
          {kLegBL, {25, 0, 0}}, {kLegBR, {35, 0, 0}}}},
        {"LieLeft", "lieleft", 0.45f, 0,
         {{kBody, {0, 0, 80}}, {kHead, {0, 0, -55}}, {kLegFL, {-35, 0, 0}}, {kLegFR, {-25, 0, 0}},
          {kLegBL, {35, 0, 0}}, {kLegBR, {25, 0, 0}}}},
        {"Crouch", "getdown", 0.62f, 0,
         {{kHead, {-8, 0, 0}}, {kLegFL, {-40, 0, 0}}, {kLegFR, {-40, 0, 0}}, {kLegBL, {45, 0, 0}},
          {kLegBR, {45, 0, 0}}, {kTail, {-20, 0, 0}}}},
        {"LieDown", "downlie", 0.42f, 0,
         {{kHead, {12, 0, 0}}, {kLegFL, {-80, 0, 0}}, {kLegFR, {-80, 0, 0}}, {kLegBL, {80, 0, 0}},
          {kLegBR, {80, 0, 0}}, {kTail, {-32, 0, 0}}}},
    };
    return p;
}

// A reaction to a touch: keys (seconds, Euler degrees on top of the pose) for the parts it moves.
struct Reaction {
    const char* trigger;
    // Joined to a pose's state name, as in Sit_Ear; it has to differ from the other suffixes, or
    // two clips would share a state name.
    const char* suffix;
    float seconds;
    // Each track starts and ends at zero turn, its last key at `seconds`, so the reaction leaves
    // from the pose and returns to it.
    std::map<std::string, std::vector<std::pair<float, Vector3>>> parts;
};

const std::vector<Reaction>& reactions() {
    static const std::vector<Reaction> r = {
        {"ear", "Ear", 0.9f,
         {{kEarL, {{0, {0, 0, 0}}, {0.12f, {0, 0, 28}}, {0.3f, {0, 0, 0}}, {0.45f, {0, 0, 28}}, {0.9f, {0, 0, 0}}}},
          {kEarR, {{0, {0, 0, 0}}, {0.15f, {0, 0, -28}}, {0.33f, {0, 0, 0}}, {0.5f, {0, 0, -28}}, {0.9f, {0, 0, 0}}}},
          {kHead, {{0, {0, 0, 0}}, {0.2f, {0, 0, 10}}, {0.6f, {0, 0, -6}}, {0.9f, {0, 0, 0}}}}}},
        {"head", "Head", 1.4f,
         {{kHead, {{0, {0, 0, 0}}, {0.3f, {18, 0, 12}}, {0.7f, {18, 0, -12}}, {1.05f, {18, 0, 10}}, {1.4f, {0, 0, 0}}}},
          {kEarL, {{0, {0, 0, 0}}, {0.3f, {-25, 0, 15}}, {1.1f, {-25, 0, 15}}, {1.4f, {0, 0, 0}}}},
          {kEarR, {{0, {0, 0, 0}}, {0.3f, {-25, 0, -15}}, {1.1f, {-25, 0, -15}}, {1.4f, {0, 0, 0}}}}}},
        {"lefthand", "LeftPaw", 1.1f,
         {{kLegFL, {{0, {0, 0, 0}}, {0.25f, {-75, 0, 0}}, {0.45f, {-60, 0, 10}}, {0.65f, {-75, 0, -5}}, {1.1f, {0, 0, 0}}}},
          {kHead, {{0, {0, 0, 0}}, {0.3f, {0, -15, 0}}, {0.8f, {0, -15, 0}}, {1.1f, {0, 0, 0}}}}}},
        {"righthand", "RightPaw", 0.9f,
         {{kLegFR, {{0, {0, 0, 0}}, {0.15f, {-85, 0, 0}}, {0.3f, {-40, 0, 0}}, {0.45f, {-85, 0, 0}}, {0.6f, {-40, 0, 0}},
                    {0.9f, {0, 0, 0}}}},
          {kHead, {{0, {0, 0, 0}}, {0.2f, {0, 15, 0}}, {0.7f, {0, 15, 0}}, {0.9f, {0, 0, 0}}}}}},
    };
    return r;
}

// Reads the model's local transforms as the rest pose, so the model must not be posed yet when the
// clips are made. It keeps a reference, and the model has to outlive it; the clips copy what they
// read. A part the model lacks reads as no turn and zero position.
class Rest {
public:
    explicit Rest(const engine::GameObject& model) : model_(model) {}
    Quaternion rotation(const std::string& path) const {
        const engine::Transform* t = model_.transform()->Find(path);
        return t ? t->localRotation : Quat::Identity();
    }
    Vector3 position(const std::string& path) const {
        const engine::Transform* t = model_.transform()->Find(path);
        return t ? t->localPosition : Vector3{0, 0, 0};
    }

private:
    const engine::GameObject& model_;
};

// Everything is captured by value, since the curve is called after base has gone. It turns base
// about the part's own axis and passes through base at 0: amplitude 12 and period 2.5 give 12
// degrees at 0.625 s and -12 at 1.875 s.
std::function<Quaternion(float)> swing(const Quaternion& base, Vector3 axis, float amplitude, float period) {
    return [=](float t) { return base * Quat::AngleAxis(amplitude * std::sin(2 * engine::Mathf::PI * t / period), axis); };
}

Vector3 turnOf(const Pose& pose, const std::string& part) {
    auto it = pose.turns.find(part);
    return it == pose.turns.end() ? Vector3{0, 0, 0} : it->second;
}

// The pose held, with `reaction` (if any) played on top of it; the tail sways in every pose.
std::shared_ptr<AnimationClip> poseClip(const Rest& rest, const Pose& pose, const Reaction* reaction) {
    const std::string name = reaction ? std::string(pose.state) + "_" + reaction->suffix : pose.state;
    auto c = std::make_shared<AnimationClip>(name, reaction ? reaction->seconds : kPoseSeconds, reaction == nullptr);
    const Vector3 body = rest.position(kBody);
    // Only the height is scaled: a body resting at y 0.2 is held at 0.124 in Sit, whose height is
    // 0.62.
    const Vector3 lowered{body.x, body.y * pose.height, body.z + pose.shift};
    c->AddPositionKeys(kBody, {{0, lowered}, {c->length(), lowered}});
    // Unturned parts get a track as well, so the clip fixes all eight itself.
    for (const char* part : {kBody, kHead, kEarL, kEarR, kLegFL, kLegFR, kLegBL, kLegBR}) {
        const Quaternion held = rest.rotation(part) * Quat::Euler(turnOf(pose, part));
        if (reaction && reaction->parts.count(part)) {
            std::vector<std::pair<float, Quaternion>> keys;
            // The reaction's turn is applied after the held one, in the part's own frame: in Sit
            // the left front leg, held at 48 and lifted by -75, comes to -27.
            for (const auto& [t, e] : reaction->parts.at(part)) keys.emplace_back(t, held * Quat::Euler(e));
            c->AddRotationKeys(part, std::move(keys));
        } else {
            c->AddRotationKeys(part, {{0, held}, {c->length(), held}});
        }
    }
    const Quaternion tail = rest.rotation(kTail) * Quat::Euler(turnOf(pose, kTail));
    c->AddRotationCurve(kTail, swing(tail, {0, 0, 1}, 12, 2.5f));
    c->AddRotationCurve(kTailTip, swing(rest.rotation(kTailTip), {0, 0, 1}, 14, 2.5f));
    return c;
}

std::shared_ptr<AnimationClip> gait(const Rest& rest, const char* name, float stride, float amplitude, bool gallop) {
    auto c = std::make_shared<AnimationClip>(name, stride);
    // Shares of a stride, in the order of the legs below. In the walk diagonal legs swing
    // together, FL with BR and FR with BL; in the gallop the front legs go almost together, 0.1
    // apart, and the hind pair half a stride later.
    const float phases[4] = {0, gallop ? 0.1f : 0.5f, gallop ? 0.5f : 0.5f, gallop ? 0.6f : 0};
    const char* legs[4] = {kLegFL, kLegFR, kLegBL, kLegBR};
    for (int i = 0; i < 4; ++i) {
        const Quaternion r = rest.rotation(legs[i]);
        const float phase = phases[i];
        c->AddRotationCurve(legs[i], [=](float t) {
            // At a quarter of the walk's stride, 0.15 s of 0.6, FL is at +24 degrees and so swung
            // back, while FR with its phase of 0.5 is at -24, forward.
            return r * Quat::AngleAxis(amplitude * std::sin(2 * engine::Mathf::PI * (t / stride + phase)), {1, 0, 0});
        });
    }
    const Quaternion head = rest.rotation(kHead);
    c->AddRotationCurve(kHead, swing(head, {1, 0, 0}, gallop ? -5 : -3, stride));
    const Quaternion tail = rest.rotation(kTail) * Quat::Euler({gallop ? -35.f : -10.f, 0, 0});
    c->AddRotationCurve(kTail, swing(tail, {0, 0, 1}, 8, stride));
    return c;
}

// The head's keys come in equal pairs, which hold each look: one side from 0.6 to 1.8 s, the other
// from 2.4 to 3.4 s. The tail's period of 1 s fits four times into the clip, so both end where
// they started.
std::shared_ptr<AnimationClip> lookAbout(const Rest& rest) {
    auto c = std::make_shared<AnimationClip>("Idle", 4.0f);
    const Quaternion head = rest.rotation(kHead);
    std::vector<std::pair<float, Quaternion>> keys;
    for (auto [t, e] : std::vector<std::pair<float, Vector3>>{
             {0, {0, 0, 0}}, {0.6f, {10, 35, 0}}, {1.8f, {10, 35, 0}}, {2.4f, {0, -35, 8}}, {3.4f, {0, -35, 8}}, {4, {0, 0, 0}}})
        keys.emplace_back(t, head * Quat::Euler(e));
    c->AddRotationKeys(kHead, std::move(keys));
    c->AddRotationCurve(kTail, swing(rest.rotation(kTail), {0, 0, 1}, 25, 1.0f));
    return c;
}

std::shared_ptr<AnimationClip> jump(const Rest& rest) {
    auto c = std::make_shared<AnimationClip>("Jump", 0.8f, false);
    const Vector3 body = rest.position(kBody);
    // The jump moves the model's body and not the cat's capsule. A body resting at 0.2 dips to
    // 0.16, peaks at 0.2 + 0.28 = 0.48 at 0.4 s and is down again by 0.68 s, which leaves the rest
    // of the clip for settling.
    const float up = body.y * 1.4f;
    c->AddPositionKeys(kBody, {{0, body}, {0.12f, body * Vector3{1, 0.8f, 1}}, {0.4f, body + Vector3{0, up, 0}},
                               {0.68f, body}, {0.8f, body}});
    const Quaternion body0 = rest.rotation(kBody);
    c->AddRotationKeys(kBody, {{0, body0}, {0.25f, body0 * Quat::Euler({-15, 0, 0})}, {0.55f, body0 * Quat::Euler({10, 0, 0})},
                               {0.8f, body0}});
    for (auto [leg, sign] : std::vector<std::pair<const char*, float>>{{kLegFL, -1}, {kLegFR, -1}, {kLegBL, 1}, {kLegBR, 1}}) {
        const Quaternion r = rest.rotation(leg);
        c->AddRotationKeys(leg, {{0, r}, {0.3f, r * Quat::Euler({sign * 45, 0, 0})}, {0.6f, r}, {0.8f, r}});
    }
    return c;
}

// Gives a pose its way into each of its reactions. No reaction leads straight to another: it ends
// in its pose, or is cut short by a pose change, a jump, a walk or a run.
void reactionsFrom(AnimatorController& c, const Pose& pose) {
    for (const Reaction& r : reactions())
        c.AddTransition(pose.state, std::string(pose.state) + "_" + r.suffix).If(r.trigger).Duration(0.1f);
}
}  // namespace

std::shared_ptr<AnimatorController> ParkCatAnimatorController(const engine::GameObject& cat) {
    const Rest rest(cat);
    auto c = std::make_shared<AnimatorController>("ParkCat");
    c->AddInt("pat", 0);
    // These names have to match the strings that Cat5_AI and CatController set.
    for (const char* b : {"walk", "y_walk", "run", "stay", "walkto", "stand", "sitdown", "lieright", "lieleft", "getdown", "downlie"})
        c->AddBool(b);
    for (const char* t : {"jumpt", "ear", "head", "lefthand", "righthand"}) c->AddTrigger(t);

    for (const Pose& p : poses()) {
        c->AddState(p.state, poseClip(rest, p, nullptr));
        for (const Reaction& r : reactions()) {
            const std::string name = std::string(p.state) + "_" + r.suffix;
            c->AddState(name, poseClip(rest, p, &r));
        }
    }
    c->AddState("Idle", lookAbout(rest));
    c->AddState("Walk", gait(rest, "Walk", 0.6f, 24, false));
    c->AddState("Run", gait(rest, "Run", 0.4f, 35, true));
    c->AddState("Jump", jump(rest));

    // Wandering: the walk and the run from wherever the cat is; the stand when they end.
    c->AddAnyStateTransition("Run").If("run").Duration(kBlend);
    c->AddAnyStateTransition("Walk").If("walk").Duration(kBlend);
    // A second transition rather than a second condition: conditions on one transition have to
    // hold together, while here either flag is enough.
    c->AddAnyStateTransition("Walk").If("y_walk").Duration(kBlend);
    // All three flags have to be off, so a change from walk to run does not pass through the
    // stand.
    c->AddTransition("Walk", "Stand").IfNot("walk").IfNot("y_walk").IfNot("run").Duration(kBlend);
    c->AddTransition("Run", "Stand").IfNot("run").IfNot("walk").IfNot("y_walk").Duration(kBlend);
    // Idle variations 8 and 9 look about, at the end of a pass of the stand.
    c->AddTransition("Stand", "Idle").ExitTime(1).Greater("pat", 7.5f).Duration(kBlend);
    c->AddTransition("Idle", "Stand").ExitTime(1).Duration(kBlend);

    // The poses, as the swipes move between them, before any touch's reaction: from the pose
    // and from each of its reactions, so a swipe made during a reaction shows at once.
    struct Change {
        const char* from;
        const char* to;
        std::vector<std::pair<const char*, bool>> when;
    };
    // Lying down is reached in steps, Stand, Sit, Crouch, LieDown, as sitdown, getdown and downlie
    // are set. On the way back the conditions exclude each other: with getdown off, Crouch goes to
    // Sit if sitdown is still on, and to Stand if it is off.
    const Change changes[] = {
        {"Stand", "Sit", {{"sitdown", true}}},
        {"Stand", "LieRight", {{"lieright", true}}},
        {"Stand", "LieLeft", {{"lieleft", true}}},
        {"Stand", "Jump", {{"jumpt", true}}},
        {"Sit", "Crouch", {{"getdown", true}}},
        {"Sit", "Stand", {{"sitdown", false}}},
        {"Crouch", "LieDown", {{"downlie", true}}},
        {"Crouch", "Sit", {{"getdown", false}, {"sitdown", true}}},
        {"Crouch", "Stand", {{"getdown", false}, {"sitdown", false}}},
        {"LieDown", "Crouch", {{"downlie", false}, {"getdown", true}}},
        {"LieDown", "Stand", {{"downlie", false}, {"getdown", false}}},
        {"LieRight", "Stand", {{"lieright", false}}},
        {"LieLeft", "Stand", {{"lieleft", false}}},
    };
    for (const Change& ch : changes) {
        std::vector<std::string> sources{ch.from};
        if (std::string(ch.from) == "Stand") sources.emplace_back("Idle");  // looking about is standing
        for (const Reaction& r : reactions()) sources.push_back(std::string(ch.from) + "_" + r.suffix);
        for (const std::string& from : sources) {
            auto& t = c->AddTransition(from, ch.to).Duration(std::string(ch.to) == "Jump" ? 0.1f : kBlend);
            for (const auto& [parameter, set] : ch.when) set ? t.If(parameter) : t.IfNot(parameter);
        }
    }
    for (const Pose& p : poses()) reactionsFrom(*c, p);
    // Looking about has no reactions of its own, so a touch goes to the standing ones, which end
    // in Stand.
    for (const Reaction& r : reactions())
        c->AddTransition("Idle", std::string("Stand_") + r.suffix).If(r.trigger).Duration(0.1f);
    c->AddTransition("Jump", "Stand").ExitTime(1).Duration(0.1f);
    // A reaction ends in its pose.
    for (const Pose& p : poses())
        for (const Reaction& r : reactions())
            c->AddTransition(std::string(p.state) + "_" + r.suffix, p.state).ExitTime(1).Duration(0.15f);
    return c;
}

}  // namespace game
