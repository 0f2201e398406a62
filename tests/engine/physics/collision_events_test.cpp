/*
 * Checks what two solid bodies hear when they touch, part, or are destroyed or changed in
 * mid-contact. The tests place overlapping or falling balls on a floor, run frames, and compare
 * the lines an EventLog has written on either side. Frames are 1/60 s and fixed steps 0.02 s, so
 * the frame counts decide how many steps, and so how many chances for an event, have passed. Logs
 * on objects that get destroyed copy their lines into a vector owned by the test, which can still
 * be read afterwards.
 */
#include "physics_fixture.h"

namespace physics_test {
namespace {

using CollisionEvents = PhysicsFixture;

// Destroys the other side of the first contact it hears of.
class DestroyOnContact : public Component {
public:
    void OnCollisionEnter(const Collision& c) override { Destroy(c.gameObject.get()); }
};

TEST_F(CollisionEvents, FallingBallLandsOnceWithContactOnTheFloor) {
    BoxCollider* floor = ground();
    floor->gameObject()->setTag("Land");
    auto* floorLog = floor->gameObject()->AddComponent<EventLog>();
    SphereCollider* s = ball("Ball", {0, 2, 0}, 0.5f);
    auto* ballLog = s->gameObject()->AddComponent<EventLog>();

    // Two seconds: the drop of 1.5 units takes about 0.55 s, so the ball lies on the floor for
    // over a second. A single enter line therefore also shows that a lasting contact does not
    // report again.
    step(120);
    EXPECT_NEAR(s->transform()->position().y, 0.5f, 0.05f) << "rests on the floor, not through it";
    EXPECT_EQ(ballLog->lines, (std::vector<std::string>{"collision-enter Ground"}));
    EXPECT_EQ(floorLog->lines, (std::vector<std::string>{"collision-enter Ball"}));
    EXPECT_EQ(ballLog->lastOtherTag, "Land");
    ASSERT_FALSE(ballLog->lastContacts.empty());
    for (const ContactPoint& cp : ballLog->lastContacts) {
        EXPECT_NEAR(cp.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(cp.normal.y, 1.0f, 1e-3f) << "points from the floor to the ball";
        EXPECT_EQ(cp.thisCollider.get(), s);
        EXPECT_EQ(cp.otherCollider.get(), floor);
    }
    ASSERT_FALSE(floorLog->lastContacts.empty());
    EXPECT_NEAR(floorLog->lastContacts[0].normal.y, -1.0f, 1e-3f);

    // Thrown up again: one exit on each side.
    s->GetComponent<Rigidbody>()->velocity = {0, 6, 0};
    // A throw at 6 units/s comes down after about 1.2 s. These 20 frames are 1/3 s, so the ball is
    // still in the air and no second landing can follow the exit.
    step(20);
    EXPECT_EQ(ballLog->lines.back(), "collision-exit Ground");
    EXPECT_EQ(floorLog->lines.back(), "collision-exit Ball");
    EXPECT_EQ(ballLog->lines.size(), 2u);
}

TEST_F(CollisionEvents, ContactsAreSeenAfterTheStepBeforeUpdate) {
    ground();
    // The centre is 0.01 lower than the radius, so the ball already touches the floor in its first
    // step.
    SphereCollider* s = ball("Ball", {0, 0.49f, 0}, 0.5f);
    // An Update that reads the log sees the contact of this frame's step already.
    struct Reader : Component {
        EventLog* log = nullptr;
        // 99 means that no Update has run since the last reset; only the first one after it stores
        // a count.
        size_t seenInFirstUpdate = 99;
        void Update() override {
            if (seenInFirstUpdate == 99) seenInFirstUpdate = log->lines.size();
        }
    };
    auto* log = s->gameObject()->AddComponent<EventLog>();
    auto* reader = s->gameObject()->AddComponent<Reader>();
    reader->log = log;
    step(1);  // 1/60 s: no step yet
    EXPECT_EQ(reader->seenInFirstUpdate, 0u);
    reader->seenInFirstUpdate = 99;
    // Two frames make 0.033 s, which passes the 0.02 s step length for the first time.
    step(1);  // the first step runs in this frame, before Update
    EXPECT_EQ(reader->seenInFirstUpdate, 1u);
}

TEST_F(CollisionEvents, DestroyedMidContactHearsNothingMore) {
    auto* floorLog = ground()->gameObject()->AddComponent<EventLog>();
    SphereCollider* s = ball("Ball", {0, 0.5f, 0}, 0.5f);
    std::vector<std::string> heard;
    s->gameObject()->AddComponent<EventLog>()->copyTo = &heard;
    step(10);
    ASSERT_EQ(floorLog->lines.size(), 1u);
    ASSERT_EQ(heard.size(), 1u);
    Destroy(s->gameObject());
    step(10);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(floorLog->lines.size(), 1u) << "the pair ends silently";
}

TEST_F(CollisionEvents, DestroyedByTheOtherSidesHandlerGetsNoEvent) {
    // The floor is made first, so it hears of the contact first and destroys the ball at once.
    BoxCollider* floor = ground();
    floor->gameObject()->AddComponent<DestroyOnContact>();
    SphereCollider* s = ball("Ball", {0, 0.5f, 0}, 0.5f);
    std::vector<std::string> heard;
    s->gameObject()->AddComponent<EventLog>()->copyTo = &heard;
    // The Ref reads as empty once the ball is destroyed, where a raw pointer would dangle.
    Ref<GameObject> ballObject = s->gameObject();
    step(2);  // first step: contact, the floor destroys the ball
    EXPECT_FALSE(ballObject);
    step(10);
    EXPECT_TRUE(heard.empty());
}

TEST_F(CollisionEvents, TurningTheFloorIntoATriggerEndsTheContactAndStartsAnOverlap) {
    BoxCollider* floor = ground();
    SphereCollider* s = ball("Ball", {0, 0.5f, 0}, 0.5f);
    auto* log = s->gameObject()->AddComponent<EventLog>();
    step(10);
    ASSERT_EQ(log->lines, (std::vector<std::string>{"collision-enter Ground"}));
    // The switch must close the old contact before the overlap opens, hence the fixed order of the
    // lines below. Ten more frames give about eight steps of free fall, roughly 0.13 units, which
    // takes the centre below 0.4.
    floor->isTrigger = true;
    step(10);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"collision-enter Ground", "collision-exit Ground",
                                                   "trigger-enter Ground"}));
    EXPECT_LT(s->transform()->position().y, 0.4f) << "falls into it";
}

TEST_F(CollisionEvents, KinematicAndStaticSolidsDoNotReportContacts) {
    auto* floorLog = ground()->gameObject()->AddComponent<EventLog>();
    // Sunk 0.2 into the floor, so the shapes do overlap; the missing events come from neither side
    // being dynamic.
    SphereCollider* s = ball("Mover", {0, 0.3f, 0}, 0.5f);
    s->GetComponent<Rigidbody>()->isKinematic = true;
    step(10);
    EXPECT_TRUE(floorLog->lines.empty());
    EXPECT_NEAR(s->transform()->position().y, 0.3f, 1e-6f);
}

TEST_F(CollisionEvents, KinematicMoverPushesADynamicBody) {
    SphereCollider* pusher = ball("Pusher", {0, 0, -2}, 0.5f);
    pusher->GetComponent<Rigidbody>()->isKinematic = true;
    SphereCollider* target = ball("Target", {0, 0, 0}, 0.5f);
    target->GetComponent<Rigidbody>()->useGravity = false;
    auto* log = target->gameObject()->AddComponent<EventLog>();
    // The spheres meet when their centres are 1 apart, with the pusher at z = -1.
    for (int i = 0; i < 60; ++i) {
        auto* rb = pusher->GetComponent<Rigidbody>();
        rb->MovePosition(rb->position() + Vector3{0, 0, 0.05f});
        step(1);
    }
    // Just the first line is compared, so contacts that break and form again during the push do
    // not matter.
    EXPECT_EQ(log->lines.front(), "collision-enter Pusher");
    EXPECT_GT(target->transform()->position().z, 0.5f);
}

}  // namespace
}  // namespace physics_test
