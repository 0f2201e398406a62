#pragma once
// The scene fixture on the manual clock for physics tests, and helpers that build bodies in a
// line or two.
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {
using namespace engine;

// Writes every physics event its object receives, as "<hook> <other object>".
class EventLog : public Component {
public:
    std::vector<std::string> lines;
    std::vector<std::string>* copyTo = nullptr;  // outlives the object
    // Counted instead of logged, so that `lines` holds just the beginnings and ends.
    int stays = 0;
    // This and the tag below describe the latest collision-enter; other events leave them
    // unchanged.
    std::vector<ContactPoint> lastContacts;
    std::string lastOtherTag;

    void OnTriggerEnter(Collider* c) override { write("trigger-enter " + c->name()); }
    void OnTriggerStay(Collider*) override { ++stays; }
    void OnTriggerExit(Collider* c) override { write("trigger-exit " + c->name()); }
    void OnCollisionEnter(const Collision& c) override {
        write("collision-enter " + c.gameObject->name);
        lastContacts = c.contacts;
        lastOtherTag = c.gameObject->tag();
    }
    void OnCollisionExit(const Collision& c) override { write("collision-exit " + c.gameObject->name); }

private:
    void write(std::string line) {
        // The copy has to come first, because the next line moves the string away.
        if (copyTo) copyTo->push_back(line);
        lines.push_back(std::move(line));
    }
};

inline GameObject* object(const std::string& name, const Vector3& at, Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->setPosition(at);
    return o;
}
inline BoxCollider* box(const std::string& name, const Vector3& at, const Vector3& size, bool trigger = false) {
    auto* c = object(name, at)->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return c;
}
inline SphereCollider* ball(const std::string& name, const Vector3& at, float radius, bool withBody = true) {
    GameObject* o = object(name, at);
    auto* c = o->AddComponent<SphereCollider>();
    c->radius = radius;
    if (withBody) o->AddComponent<Rigidbody>();
    return c;
}
// A static floor whose top is at y = 0.
inline BoxCollider* ground(const std::string& name = "Ground") { return box(name, {0, -0.5f, 0}, {40, 1, 40}); }

class PhysicsFixture : public ::testing::Test, protected testing_support::SceneFixture {
protected:
    PhysicsFixture() : SceneFixture("", {.manualClock = true}) {}
    // The helper above, which the scene fixture's own object(path) would hide.
    using SceneFixture::object;
    static GameObject* object(const std::string& name, const Vector3& at, Transform* parent = nullptr) {
        return physics_test::object(name, at, parent);
    }
};

}  // namespace physics_test
