// The event's rules: handles, bound targets and what a raise sees when its callbacks change the list.
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using testing_support::SceneFixture;

namespace {

// Writes into a string owned by the World, so its calls line up in order with those of the plain
// callbacks and the text survives the component's destruction.
class Listener : public Component {
public:
    std::string* heard = nullptr;
    void Heard(int v) { *heard += "L" + std::to_string(v) + " "; }
};

// Holds all that one case touches. The callbacks from `say` keep a pointer to it, so it must not
// be moved or copied while the event can still be raised.
struct World {
    Event<int> onScore{"onScore"};
    std::string heard;
    // Four empty handles, not one handle made from 4. They stand after `onScore` and so are
    // destroyed before it.
    std::vector<Subscription> subs{4};
    Listener* listener = nullptr;
    SceneFixture* fixture = nullptr;

    std::function<void(int)> say(const std::string& what) {
        return [this, what](int v) { heard += what + std::to_string(v) + " "; };
    }
};

struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and reach
    // their state through the World they are given.
    void (*act)(World&);
    const char* heard;  // what the raises called, in order
    size_t left;        // callbacks on the list afterwards
};

const Case kCases[] = {
    {"callbacks run in the order they subscribed", [](World& w) {
         // Add returns no handle to look after, so this callback stays until the event is cleared
         // or destroyed; Subscribe ties its callback to the handle it returns.
         w.onScore.Add(w.say("a"));
         w.subs[0] = w.onScore.Subscribe(w.say("b"));
         w.onScore.Add(w.listener, &Listener::Heard);
         w.onScore.Raise(1);
     }, "a1 b1 L1 ", 3},
    {"a handle unsubscribes explicitly", [](World& w) {
         w.subs[0] = w.onScore.Subscribe(w.say("a"));
         w.subs[1] = w.onScore.Subscribe(w.say("b"));
         w.subs[0].Unsubscribe();
         w.onScore.Raise(1);
         w.subs[0].Unsubscribe();  // twice is harmless
     }, "b1 ", 1},
    {"a handle unsubscribes when destroyed", [](World& w) {
         { Subscription gone = w.onScore.Subscribe(w.say("a")); }
         w.onScore.Raise(1);
     }, "", 0},
    {"a moved handle keeps the subscription; assigning over one ends it", [](World& w) {
         Subscription first = w.onScore.Subscribe(w.say("a"));
         w.subs[0] = std::move(first);
         w.onScore.Raise(1);
         // The new handle replaces the one for "a", which ends that subscription: the second raise
         // gives only "b2".
         w.subs[0] = w.onScore.Subscribe(w.say("b"));
         w.onScore.Raise(2);
     }, "a1 b2 ", 1},
    {"a destroyed target is skipped and dropped", [](World& w) {
         w.onScore.Add(w.listener, &Listener::Heard);
         // The same target twice, once without and once with a handle. The first raise still
         // reaches both, and after the frame both are gone, though the handle was not used to
         // unsubscribe.
         w.subs[0] = w.onScore.Subscribe(w.listener, &Listener::Heard);
         w.onScore.Add(w.say("a"));
         Destroy(w.listener->gameObject());
         w.onScore.Raise(1);  // destruction waits for the end of the frame
         w.fixture->step();
         w.onScore.Raise(2);
     }, "L1 L1 a1 a2 ", 1},
    {"a callback unsubscribes itself during the raise", [](World& w) {
         w.subs[0] = w.onScore.Subscribe([&w](int v) {
             w.heard += "once" + std::to_string(v) + " ";
             w.subs[0].Unsubscribe();
         });
         // Stands right behind the entry that removes itself, so it would be missed if the raise
         // lost its place in the list.
         w.onScore.Add(w.say("b"));
         w.onScore.Raise(1);
         w.onScore.Raise(2);
     }, "once1 b1 b2 ", 1},
    {"a callback unsubscribes a later one: it is not called", [](World& w) {
         w.onScore.Add([&w](int v) {
             w.heard += "a" + std::to_string(v) + " ";
             w.subs[1].Unsubscribe();
         });
         // Filled in before the raise, so the first callback finds a live handle to end. "b" is
         // then skipped within the same raise.
         w.subs[1] = w.onScore.Subscribe(w.say("b"));
         w.onScore.Raise(1);
     }, "a1 ", 1},
    {"a callback subscribed during the raise waits for the next one", [](World& w) {
         w.onScore.Add([&w](int v) {
             w.heard += "a" + std::to_string(v) + " ";
             // The check limits this to one subscription. Without it the second raise would
             // replace "new" with a fresh one, which would have to wait again, and "new2" would
             // not be heard.
             if (!w.subs[0].active()) w.subs[0] = w.onScore.Subscribe(w.say("new"));
         });
         w.onScore.Raise(1);
         w.onScore.Raise(2);
     }, "a1 a2 new2 ", 2},
    {"a clear during the raise stops the rest", [](World& w) {
         w.onScore.Add([&w](int v) {
             w.heard += "a" + std::to_string(v) + " ";
             w.onScore.Clear();
         });
         w.subs[0] = w.onScore.Subscribe(w.say("b"));
         w.onScore.Raise(1);
         // Clearing also ends the subscriptions behind the handles, so a handle reports itself
         // inactive without having been used.
         EXPECT_FALSE(w.subs[0].active());
     }, "a1 ", 0},
};

TEST(Event, FollowsItsRules) {
    for (const Case& c : kCases) {
        // A new scene and World for each case keep callbacks and text apart. The fixture comes
        // first because the listener is created in its scene, and it outlives the World.
        SceneFixture f;
        World w;
        w.fixture = &f;
        w.listener = GameObject::Create("Listener")->AddComponent<Listener>();
        w.listener->heard = &w.heard;
        c.act(w);
        EXPECT_EQ(w.heard, c.heard) << c.name;
        EXPECT_EQ(w.onScore.size(), c.left) << c.name;
    }
}

// The handle must notice by itself that its event is gone: it turns inactive, and unsubscribing
// afterwards has no effect.
TEST(Event, HandleOutlivingItsEventDoesNothing) {
    auto event = std::make_unique<Event<>>("onGone");
    Subscription s = event->Subscribe([] {});
    EXPECT_TRUE(s.active());
    event.reset();
    EXPECT_FALSE(s.active());
    s.Unsubscribe();
}

TEST(Event, DumpsShowItsNameAndItsCallbacks) {
    SceneFixture f;
    auto* listener = GameObject::Create("Listener")->AddComponent<Listener>();
    Event<int> onScore{"onScore"};
    EXPECT_EQ(onScore.name(), "onScore");
    EXPECT_EQ(onScore.Describe(), "");
    onScore.Add(listener, &Listener::Heard, "Listener.Heard");
    // The handle has to be kept in a variable. If it were dropped, the callback would be gone at
    // once and the description would end after "Listener.Heard". A callback added without a label
    // is shown as "callback".
    Subscription s = onScore.Subscribe([](int) {});
    EXPECT_EQ(onScore.Describe(), "Listener.Heard,callback");
}

}  // namespace
