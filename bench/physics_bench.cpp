// One physics step of a busy scene: 300 dynamic bodies bouncing around a walled yard that holds
// 200 trigger volumes (reach zones), with their events delivered.
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "engine/time/time.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
using namespace engine;

// Times Physics::Simulate in a closed yard full of trigger spheres and moving balls. buildYard()
// places everything at random, kick() sets the balls moving, and ten untimed steps pass before
// measuring starts. Zones and balls all carry a Counter, so delivering events is part of the
// measured cost. Balls are kicked again at intervals, because resting bodies would make later
// steps cheaper than early ones.
constexpr float kYard = 60;  // side, units

// Counts what it hears so the events are really delivered somewhere.
class Counter : public Component {
public:
    long heard = 0;
    void OnTriggerEnter(Collider*) override { ++heard; }
    void OnTriggerStay(Collider*) override { ++heard; }
    void OnTriggerExit(Collider*) override { ++heard; }
    void OnCollisionEnter(const Collision&) override { ++heard; }
};

void wall(const Vector3& at, const Vector3& size) {
    GameObject* o = GameObject::Create("Wall");
    o->transform()->setPosition(at);
    o->AddComponent<BoxCollider>()->size = size;
}

std::vector<Rigidbody*> buildYard(int bodies, int triggers) {
    // The box is centred half a unit down and is one unit high, so the floor's surface lies at y =
    // 0.
    wall({0, -0.5f, 0}, {kYard, 1, kYard});
    for (float side : {-1.0f, 1.0f}) {
        // Wall centres sit at 30 and are 1 thick, so the inner faces are at 29.5. Zones reach at
        // most 25 + 2.5 = 27.5 and stay clear of them.
        wall({side * kYard / 2, 2, 0}, {1, 4, kYard});
        wall({0, 2, side * kYard / 2}, {kYard, 4, 1});
    }
    for (int i = 0; i < triggers; ++i) {
        GameObject* o = GameObject::Create("Zone");
        o->transform()->setPosition({Random::Range(-25.0f, 25.0f), 1, Random::Range(-25.0f, 25.0f)});
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = 2.5f;
        s->isTrigger = true;
        o->AddComponent<Counter>();
    }
    std::vector<Rigidbody*> out;
    for (int i = 0; i < bodies; ++i) {
        GameObject* o = GameObject::Create("Ball");
        o->transform()->setPosition({Random::Range(-25.0f, 25.0f), Random::Range(0.5f, 3.0f), Random::Range(-25.0f, 25.0f)});
        o->AddComponent<SphereCollider>()->radius = 0.4f;
        auto* rb = o->AddComponent<Rigidbody>();
        o->AddComponent<Counter>();
        // The pointers are borrowed from the game objects, so they must not be used after
        // Engine::Reset.
        out.push_back(rb);
    }
    return out;
}

void kick(const std::vector<Rigidbody*>& bodies) {
    for (Rigidbody* rb : bodies) {
        Vector3 v = Random::insideUnitSphere() * 8.0f;
        // Replaces the random vertical part with one from 0 to 4, so no kick drives a ball down
        // into the floor.
        v.y = Random::Range(0.0f, 4.0f);
        rb->velocity = v;
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    InstallPhysics();
    Runtime::Boot({.manualClock = true});
    const auto bodies = buildYard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    kick(bodies);
    for (int i = 0; i < 10; ++i) Physics::Simulate(Time::fixedDeltaTime());
    int steps = 0;
    for (auto _ : state) {
        // Keeps the bodies awake and moving through the zones.
        if (++steps % 50 == 0) {
            // Kicking every 50th step is left out of the measured time.
            state.PauseTiming();
            kick(bodies);
            state.ResumeTiming();
        }
        Physics::Simulate(Time::fixedDeltaTime());
    }
    state.counters["bodies"] = static_cast<double>(bodies.size());
    // Clears the scene so that the next argument pair starts with an empty yard.
    Engine::Reset();
}
// The arguments are bodies, then triggers.
BENCHMARK(BM_PhysicsStep)->Args({300, 200})->Args({100, 50})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
