#include "engine/particles/particle_system.h"

#include "../render/render_fixture.h"
#include "engine/random/random.h"
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

namespace engine {
namespace {
using test::MediaFixture;

// A system built inside a construction scope, so it is tuned before its Awake plays it.
struct ParticleFixture : MediaFixture {
    // `building` lives until the return, after `tune` has run, so the caller receives a system
    // that has already woken with its settings. Setting playOnAwake later would come too late.
    ParticleSystem* system(const std::function<void(ParticleSystem&)>& tune, Vector3 pos = {0, 0, 0}) {
        Engine::ConstructionScope building;
        auto* o = GameObject::Create("Effect");
        o->transform()->localPosition = pos;
        auto* ps = AddParticleSystem(o);
        tune(*ps);
        return ps;
    }
};

// Lives long enough that only emission changes the count.
void immortal(ParticleSystem& ps) {
    // Call this first in a tuning lambda: it sets the rate and loop flag, so it would overwrite
    // values a test had chosen before it.
    ps.main.startLifetime = 100;
    ps.main.loop = false;
    ps.main.duration = 1;
    ps.emission.rateOverTime = 0;
}

TEST(Particles, RateAndBurstsEmitOverOneCycleThenStopEmitting) {
    ParticleFixture f;
    auto* ps = f.system([](ParticleSystem& p) {
        immortal(p);
        p.emission.rateOverTime = 20;
        // The second burst gives 3 particles, twice, 0.1 s apart: at 0.5 s and at 0.6 s.
        p.emission.bursts = {{0, 5}, {0.5f, 3, 2, 0.1f}};
    });
    // Per quarter second: 5 from the rate, plus the bursts whose time falls in the quarter.
    const int expected[] = {10, 15, 26, 31};
    // The third quarter adds 5 from the rate and 3 + 3 from the repeated burst, taking 15 to 26.
    // The burst due exactly at 0.5 s counts there, not in the quarter that ends at 0.5 s.
    for (int count : expected) {
        ps->Simulate(0.25f);
        EXPECT_EQ(ps->particleCount(), count);
    }
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // its particles still live
    EXPECT_TRUE(ps->IsAlive());
    // The single 1 s cycle is over, so another second adds nothing although the rate is still 20.
    ps->Simulate(1);
    EXPECT_EQ(ps->particleCount(), 31);
}

TEST(Particles, LoopingRepeatsBurstsEveryCycle) {
    ParticleFixture f;
    auto* ps = f.system([](ParticleSystem& p) {
        immortal(p);
        // Has to follow `immortal`, which turns looping off and sets the 1 s cycle that the burst
        // repeats with.
        p.main.loop = true;
        p.emission.bursts = {{0, 4}};
    });
    for (int i = 0; i < 5; ++i) ps->Simulate(0.5f);  // 2.5 s: cycles starting at 0, 1 and 2
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isEmitting());
}

TEST(Particles, ParticlesExpireAtTheEndOfTheirLifetime) {
    ParticleFixture f;
    auto* ps = f.system([](ParticleSystem& p) {
        // With no playback on awake, Emit is the only source of particles and the count cannot be
        // topped up.
        p.main.playOnAwake = false;
        p.main.startLifetime = {1, 2};
    });
    EXPECT_FALSE(ps->IsAlive());
    ps->Emit(50);
    // Just short of the shortest possible lifetime of 1 s, so nobody may have died.
    ps->Simulate(0.99f);
    EXPECT_EQ(ps->particleCount(), 50);
    // At 1.49 s, particles that drew a shorter lifetime are gone and the rest remain. With 50
    // random draws between 1 and 2, all falling on one side is practically impossible.
    ps->Simulate(0.5f);
    int left = ps->particleCount();
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 50);
    for (const auto& p : ps->particles()) EXPECT_GT(p.remainingLifetime, 0);
    // 2.01 s in total, past the longest lifetime.
    ps->Simulate(0.52f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST(Particles, StopLetsParticlesDieOutPauseFreezesClearEmpties) {
    ParticleFixture f;
    auto* ps = f.system([](ParticleSystem& p) {
        p.main.startLifetime = 1;
        p.emission.rateOverTime = 10;
    });
    ps->Simulate(0.5f);
    ASSERT_EQ(ps->particleCount(), 5);

    ps->Pause();
    Vector3 before = ps->particles()[0].position;
    // Ten seconds would outlast every particle's 1 s lifetime, so an unchanged count shows that a
    // paused system ignores the time it is given.
    ps->Simulate(10);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_EQ(ps->particles()[0].position, before);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();  // resumes where it was
    EXPECT_TRUE(ps->isEmitting());

    ps->Stop();
    // A stopped system no longer counts as playing even while particles remain, unlike one whose
    // cycle simply ran out. IsAlive covers both.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    // The oldest particle is at most 0.7 s old here, so a count of 5 means neither deaths nor
    // births.
    ps->Simulate(0.2f);
    EXPECT_EQ(ps->particleCount(), 5);  // no new ones
    ps->Simulate(1);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    // Emission starts afresh after a complete stop: 10 per second for half a second gives 5 again.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    ps->Simulate(0.3f);
    // Clear removes the particles but leaves playback running, whereas the clearing Stop above
    // ends both.
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->IsAlive());  // still emitting
}

TEST(Particles, SpeedAndGravityMoveEachParticle) {
    ParticleFixture f;
    auto* ps = f.system([](ParticleSystem& p) {
        p.main.playOnAwake = false;
        p.main.startSpeed = 2;
        p.main.gravityModifier = 1;
        p.shape.shapeType = ParticleSystemShapeType::Cone;
        // Zero radius and zero angle shrink the cone to one line straight up, so the start
        // position and direction are not random.
        p.shape.radius = 0;
        p.shape.angle = 0;
    });
    ps->Emit(1);
    ps->Simulate(0.5f);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, 2 - 9.81f * 0.5f, 1e-5f);
    // Velocity is updated first and then moves the particle for the whole step: 2 - 4.905 =
    // -2.905, times 0.5 is about -1.45. Averaging the old and new velocity would give about -0.23.
    EXPECT_NEAR(p.position.y, p.velocity.y * 0.5f, 1e-5f);
    EXPECT_NEAR(p.position.x, 0, 1e-6f);
}

TEST(Particles, WorldSpaceParticlesStayBehindWhenTheEmitterMoves) {
    ParticleFixture f;
    for (auto space : {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World}) {
        auto* ps = f.system([&](ParticleSystem& p) {
            p.main.playOnAwake = false;
            p.main.startSpeed = 0;
            p.main.simulationSpace = space;
            p.shape.radius = 0;
        }, {5, 0, 0});
        // Emitted while the object is at x = 5 and before it moves to 0. No speed and no radius
        // keep the particle exactly where it was born.
        ps->Emit(1);
        ps->transform()->localPosition = {0, 0, 0};
        ps->BuildMesh({1, 0, 0}, {0, 1, 0}, {0, 0, -10});
        // The mesh is in the object's local space, so its centre goes through the transform before
        // the comparison in world space.
        Vector3 centre = ps->transform()->TransformPoint(ps->mesh()->bounds().center);
        EXPECT_NEAR(centre.x, space == ParticleSystemSimulationSpace::World ? 5 : 0, 1e-5f);
    }
}

TEST(Particles, QuadsFaceTheCameraWithSizeAndColourOverLife) {
    ParticleFixture f;
    auto* ps = f.system([](ParticleSystem& p) {
        p.main.playOnAwake = false;
        p.main.startLifetime = 2;
        p.main.startSpeed = 0;
        p.main.startSize = 2;
        // Both ends of the colour range are equal, which takes the random choice out of the colour
        // checks.
        p.main.startColor = p.main.startColor2 = {1, 0.5f, 0, 1};
        p.shape.radius = 0;
        p.sizeOverLifetime.enabled = true;
        p.sizeOverLifetime.size = Curve::Linear(1, 0);
        p.colorOverLifetime.enabled = true;
        p.colorOverLifetime.color = Gradient::Fade({1, 1, 1, 1}, {1, 1, 1, 0});
    });
    ps->Emit(3);
    ps->Simulate(1);  // half way through their lives
    // A camera looking along +x: its right is -z.
    ps->BuildMesh({0, 0, -1}, {0, 1, 0}, {-10, 0, 0});
    const Mesh& m = *ps->mesh();
    // A quad per particle: 3 × 4 vertices and 3 × 6 indices.
    ASSERT_EQ(m.vertices.size(), 12u);
    ASSERT_EQ(m.triangles.size(), 18u);
    EXPECT_TRUE(m.Validate().empty()) << m.Validate();
    EXPECT_NEAR(m.bounds().size().z, 1, 1e-5f);  // 2 × 0.5
    EXPECT_NEAR(m.bounds().size().y, 1, 1e-5f);
    EXPECT_NEAR(m.bounds().size().x, 0, 1e-5f);
    for (const Color& c : m.colors) {
        // The fade from alpha 1 to 0 is half done, and the start alpha is 1. Green stays at the
        // start colour's 0.5 because the gradient multiplies it by 1.
        EXPECT_NEAR(c.a, 0.5f, 1e-5f);
        EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    }
    // Front faces (outward cross product, as the primitives wind them) point at the camera.
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
        // The camera sits on the -x side, so a normal towards it has a negative x.
        EXPECT_LT(glm::cross(b - a, c - a).x, 0);
    }
}

TEST(Particles, TheSameSeedEmitsTheSameParticles) {
    auto run = [](uint64_t seed) {
        ParticleFixture f;
        // Seeded once the fixture is up and before the system exists, so nothing drawn while
        // either is set up can shift the sequence between runs.
        Random::InitState(seed);
        auto* ps = f.system([](ParticleSystem& p) {
            p.main.startSpeed = {1, 4};
            p.main.startLifetime = {1, 3};
            p.main.startSize = {0.1f, 0.5f};
            p.main.startColor = Color::red();
            p.main.startColor2 = Color::blue();
            p.shape.shapeType = ParticleSystemShapeType::Sphere;
            p.emission.rateOverTime = 30;
        });
        // Two seconds with lifetimes from 1 to 3 s, so particles may expire along the way and the
        // order of the survivors is compared too.
        for (int i = 0; i < 20; ++i) ps->Simulate(0.1f);
        std::vector<float> out;
        for (const auto& p : ps->particles())
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.startSize, p.startColor.r, p.remainingLifetime});
        return out;
    };
    auto a = run(7);
    EXPECT_FALSE(a.empty());
    // Exact float equality is intended: the same seed has to repeat the same arithmetic, not just
    // come close.
    EXPECT_EQ(a, run(7));
    EXPECT_NE(a, run(8));
}

TEST(Particles, MaxParticlesCapsEmission) {
    ParticleFixture f;
    auto* ps = f.system([](ParticleSystem& p) {
        immortal(p);
        p.main.maxParticles = 7;
        // The burst asks for 20, but emission stops at the cap of 7.
        p.emission.bursts = {{0, 20}};
    });
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST(Particles, StopActionDestroysTheObjectOnceTheLastParticleDied) {
    ParticleFixture f;
    f.camera("Cam", {0, 1, -10});
    auto* ps = f.system([](ParticleSystem& p) {
        p.main.duration = 0.5f;
        p.main.loop = false;
        p.main.startLifetime = 1;
        p.main.stopAction = ParticleSystemStopAction::Destroy;
        p.emission.rateOverTime = 0;
        p.emission.bursts = {{0, 10}};
    });
    // A Ref turns false when its object is destroyed. The plain `ps` pointer cannot tell, so it
    // must not be used after the last step.
    Ref<GameObject> effect = ps->gameObject();
    f.step(2);
    EXPECT_EQ(ps->particleCount(), 10);
    // Drawn in the camera's pass, in the transparent queue.
    const auto& drawn = RenderSystem::lastRecord().cameras.at(0).drawn;
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Effect"), drawn.end());
    EXPECT_TRUE(effect->GetComponent<MeshRenderer>()->sharedMaterial->transparent());

    f.step(55);  // 57 frames: the burst is 0.95 s old
    ASSERT_TRUE(effect);
    EXPECT_TRUE(ps->IsAlive());
    // 62 frames are about 1.03 s, past the 1 s lifetime. The emission cycle ended at 0.5 s
    // already, so the action waits for the last particle and not for the cycle.
    f.step(5);
    EXPECT_FALSE(effect);
}

// Out of view only the box is kept (no quads are built); the box still tells culling when the
// particles come into view, and the quads follow in the next frame.
TEST(Particles, OutOfViewKeepsOnlyTheBoxUntilTheCameraTurnsToIt) {
    ParticleFixture f;
    auto* cam = f.camera("Cam", {0, 1, -10});
    auto* ps = f.system([](ParticleSystem& p) {
        immortal(p);
        p.main.startSpeed = {2, 2};
        p.emission.bursts = {{0, 12}};
    }, {0, 0, 40});
    cam->transform()->LookAt(Vector3{0, 1, -100});  // facing away
    f.step(30);
    auto* renderer = ps->GetComponent<MeshRenderer>();
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_TRUE(ps->mesh()->vertices.empty());
    // The particles have been flying for half a second unseen, so this fails if the box is not
    // kept up to date without the quads.
    for (const Particle& p : ps->particles()) EXPECT_TRUE(ps->mesh()->bounds().Contains(p.position)) << p.position.x;

    cam->transform()->LookAt(Vector3{0, 0, 40});
    f.step(1);
    EXPECT_TRUE(renderer->isVisible());
    // The frame before made the renderer visible from the box alone; this one builds 4 vertices
    // for each of the 12 particles.
    f.step(1);
    EXPECT_EQ(ps->mesh()->vertices.size(), 4u * 12);
}

TEST(Particles, StopActionDisableHidesTheObject) {
    ParticleFixture f;
    auto* ps = f.system([](ParticleSystem& p) {
        p.main.playOnAwake = false;
        p.main.startLifetime = 0.1f;
        p.main.stopAction = ParticleSystemStopAction::Disable;
    });
    ps->Emit(2);
    // 10 frames are about 0.17 s, longer than the 0.1 s lifetime. The action fires even though the
    // system was never played, and the object survives it, so `ps` stays valid.
    f.step(10);
    EXPECT_FALSE(ps->gameObject()->activeSelf());
}

TEST(ParticleCurves, KeysInterpolateAndClampAtTheEnds) {
    Curve c{{{0.2f, 1}, {0.6f, 3}}};
    struct Case { float t, v; } cases[] = {{0, 1}, {0.2f, 1}, {0.4f, 2}, {0.6f, 3}, {1, 3}};
    // 0.4 lies halfway between the keys at 0.2 and 0.6, giving 2. Before the first key and after
    // the last, the nearest key's value holds.
    for (auto [t, v] : cases) EXPECT_NEAR(c.Evaluate(t), v, 1e-6f) << t;
    // A curve without keys gives 1 and a gradient without keys gives white, so as factors they
    // change nothing.
    EXPECT_EQ(Curve{}.Evaluate(0.5f), 1);
    Gradient g = Gradient::Fade(Color::black(), Color::white());
    EXPECT_NEAR(g.Evaluate(0.25f).r, 0.25f, 1e-6f);
    EXPECT_EQ(Gradient{}.Evaluate(0.3f), Color::white());
}

}  // namespace
}  // namespace engine
