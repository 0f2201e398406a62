/*
 * Checks that trigger zones report enter, stay and exit correctly, however the other object is
 * moved. A table of movers supplies a way to build an object and a way to push it on, and one
 * parameterized test carries each of them through the same zone. The remaining tests cover single
 * rules: which pairs can meet, who hears of a child collider, and what deactivation, paused time
 * and sleep do to an overlap. Both sides keep an EventLog, so their lines and stay counts can be
 * compared.
 */
#include "physics_fixture.h"

#include "engine/time/time.h"

#include <functional>

namespace physics_test {
namespace {

// How a small sphere is carried through a static trigger box at the origin, from z = -4 to z = 4.
struct Mover {
    const char* name;
    // A function and not a finished object, because the table is built before a test has set up
    // its scene.
    std::function<GameObject*()> make;
    std::function<void(GameObject*)> advance;  // once per frame, before the frame runs
};

// GoogleTest finds this by argument lookup and prints the name for a failing parameter, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const Mover& m, std::ostream* os) { *os << m.name; }

constexpr float kSpeed = 4.0f;  // units per second
const Vector3 kStart{0, 0, -4};

GameObject* sphereAt(bool body, bool kinematic) {
    GameObject* o = GameObject::Create("Mover");
    o->transform()->setPosition(kStart);
    o->AddComponent<SphereCollider>()->radius = 0.25f;
    if (body) {
        auto* rb = o->AddComponent<Rigidbody>();
        // Without this the dynamic mover would drop out of the zone's height on its way.
        rb->useGravity = false;
        rb->isKinematic = kinematic;
    }
    return o;
}

// Distance covered in one frame, 4 / 60 or about 0.067 units. It takes no argument; step(n) in the
// tests is the fixture's call that runs n frames.
float step() { return kSpeed * static_cast<float>(Runtime::kTick); }

const Mover kMovers[] = {
    {"dynamic body with velocity",
     [] {
         GameObject* o = sphereAt(true, false);
         // Set once: with no gravity the body carries itself along, so its advance function is
         // empty.
         o->GetComponent<Rigidbody>()->velocity = {0, 0, kSpeed};
         return o;
     },
     [](GameObject*) {}},
    {"kinematic body moved by MovePosition",
     [] { return sphereAt(true, true); },
     [](GameObject* o) {
         auto* rb = o->GetComponent<Rigidbody>();
         // MovePosition is carried out by a fixed step, so the stride is that of a step, 4 * 0.02
         // = 0.08, and not that of a frame as in the two cases that follow.
         rb->MovePosition(rb->position() + Vector3{0, 0, kSpeed * Time::fixedDeltaTime()});
     }},
    {"kinematic body moved by its Transform",
     [] { return sphereAt(true, true); },
     [](GameObject* o) { o->transform()->Translate({0, 0, step()}, Space::World); }},
    {"character controller",
     [] {
         GameObject* o = GameObject::Create("Mover");
         o->transform()->setPosition(kStart);
         auto* cc = o->AddComponent<CharacterController>();
         cc->radius = 0.25f;
         cc->height = 1;
         return o;
     },
     [](GameObject* o) { o->GetComponent<CharacterController>()->Move({0, 0, step()}); }},
};

class TriggerPassThrough : public PhysicsFixture, public ::testing::WithParamInterface<Mover> {};

TEST_P(TriggerPassThrough, EntersAndExitsOnceOnBothSides) {
    BoxCollider* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = zone->gameObject()->AddComponent<EventLog>();
    GameObject* mover = GetParam().make();
    auto* moverLog = mover->AddComponent<EventLog>();

    bool wasInside = false, sawInside = false;
    // The way of 8 units takes about 120 frames; the limit of 150 ends the loop if a mover gets
    // stuck.
    for (int i = 0; i < 150 && mover->transform()->position().z < 4; ++i) {
        GetParam().advance(mover);
        step(1);
        // Judged by the centre against the zone's half size of 1. The sphere of radius 0.25
        // overlaps from -1.25 to 1.25, so the enter is due before this turns true and the exit
        // after it turns false.
        const bool inside = std::abs(mover->transform()->position().z) < 1.0f;
        // Two frames in a row must be inside, which leaves time for a fixed step to deliver the
        // enter before the lines are counted.
        if (wasInside && inside) {
            EXPECT_EQ(zoneLog->lines.size(), 1u) << "no exit while still inside";
        }
        wasInside = inside;
        sawInside |= inside;
    }
    // 0.05 s holds at least two fixed steps, enough for an exit that is still due.
    step(3);
    ASSERT_TRUE(sawInside);
    EXPECT_GT(mover->transform()->position().z, 1.25f);
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"trigger-enter Mover", "trigger-exit Mover"}));
    EXPECT_EQ(moverLog->lines, (std::vector<std::string>{"trigger-enter Zone", "trigger-exit Zone"}));
    // Crossing 2.5 units at speed 4 takes about 0.6 s, or some 30 steps, so 5 is a loose lower
    // limit.
    EXPECT_GT(zoneLog->stays, 5);
    EXPECT_EQ(zoneLog->stays, moverLog->stays);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerPassThrough, ::testing::ValuesIn(kMovers),
                         [](const auto& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "character controller" becomes "character_controller". The
                             // results must stay distinct, or the suite cannot be registered.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             // The cast above matters because isalnum is undefined for negative
                             // char values.
                             return n;
                         });

using TriggerEvents = PhysicsFixture;

// The two boxes share a centre, so they do overlap; nothing is reported because neither has a
// body.
TEST_F(TriggerEvents, StaticCollidersAndStaticTriggersNeverMeet) {
    auto* zoneLog = box("Zone", {0, 0, 0}, {2, 2, 2}, true)->gameObject()->AddComponent<EventLog>();
    auto* wallLog = box("Wall", {0, 0, 0}, {1, 1, 1})->gameObject()->AddComponent<EventLog>();
    step(10);
    EXPECT_TRUE(zoneLog->lines.empty());
    EXPECT_TRUE(wallLog->lines.empty());
}

TEST_F(TriggerEvents, ChildColliderReportsToItsObjectAndToTheBodysObject) {
    auto* zoneLog = box("Zone", {0, 0, 0}, {2, 2, 2}, true)->gameObject()->AddComponent<EventLog>();
    GameObject* root = object("Body", {0, 0, -3});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->velocity = {0, 0, 4};
    auto* rootLog = root->AddComponent<EventLog>();
    // The position is in world space, so the part sits right on its parent. The sphere has no body
    // of its own and belongs to the one on the root.
    GameObject* part = object("Part", {0, 0, -3}, root->transform());
    part->AddComponent<SphereCollider>()->radius = 0.25f;
    auto* partLog = part->AddComponent<EventLog>();
    // Around 33 steps at speed 4 move the body from -3 to about -0.4, still inside the zone, so no
    // exit line is due. The zone hears the collider's name, Part, and not the body's.
    step(40);
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"trigger-enter Part"}));
    EXPECT_EQ(partLog->lines, (std::vector<std::string>{"trigger-enter Zone"}));
    EXPECT_EQ(rootLog->lines, (std::vector<std::string>{"trigger-enter Zone"}));
}

TEST_F(TriggerEvents, DeactivatingSendsNoExitAndReactivatingEntersAgain) {
    auto* zoneLog = box("Zone", {0, 0, 0}, {2, 2, 2}, true)->gameObject()->AddComponent<EventLog>();
    SphereCollider* s = ball("Mover", {0, 0, 0}, 0.25f);
    s->GetComponent<Rigidbody>()->useGravity = false;
    auto* moverLog = s->gameObject()->AddComponent<EventLog>();
    step(5);
    ASSERT_EQ(zoneLog->lines, (std::vector<std::string>{"trigger-enter Mover"}));
    // The pair is dropped without an exit, so the return below counts as a new overlap and both
    // sides get a second enter.
    s->gameObject()->SetActive(false);
    step(5);
    EXPECT_EQ(zoneLog->lines.size(), 1u);
    s->gameObject()->SetActive(true);
    step(5);
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"trigger-enter Mover", "trigger-enter Mover"}));
    EXPECT_EQ(moverLog->lines, (std::vector<std::string>{"trigger-enter Zone", "trigger-enter Zone"}));

    // A disabled collider is out of the world in the same way.
    s->setEnabled(false);
    step(5);
    EXPECT_FALSE(s->registered());
    EXPECT_EQ(zoneLog->lines.size(), 2u);
}

TEST_F(TriggerEvents, StayIsReportedOncePerFixedStep) {
    auto* zoneLog = box("Zone", {0, 0, 0}, {2, 2, 2}, true)->gameObject()->AddComponent<EventLog>();
    SphereCollider* s = ball("Mover", {0, 0, 0}, 0.25f);
    s->GetComponent<Rigidbody>()->isKinematic = true;
    step(60);  // one second: 50 steps, the first one the enter
    EXPECT_EQ(zoneLog->lines.size(), 1u);
    EXPECT_EQ(zoneLog->stays, 49);
    // With time stopped no fixed steps run, so the stay count must not grow with the frames.
    Time::setTimeScale(0);
    step(30);
    EXPECT_EQ(zoneLog->stays, 49);
}

TEST_F(TriggerEvents, SleepingBodyInsideATriggerStaysInside) {
    ground();
    auto* zoneLog = box("Zone", {0, 0.5f, 0}, {2, 1, 2}, true)->gameObject()->AddComponent<EventLog>();
    SphereCollider* s = ball("Mover", {0, 0.5f, 0}, 0.25f);
    // The ball drops 0.25 and rests with its centre at y = 0.25, within the zone's range of 0 to
    // 1. A body that no longer moves must not be taken for one that has left.
    step(60 * 5);  // long enough for the body to fall asleep on the ground
    EXPECT_TRUE(s->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"trigger-enter Mover"}));
}

}  // namespace
}  // namespace physics_test
