/*
 * Runs a particle system in two passes a frame: Update moves, ages and emits particles, then
 * LateUpdate turns them into camera-facing quads in one reused mesh. Simulate cuts the frame's
 * time at cycle ends and hands each slice to emitOverInterval; every new particle goes through
 * emitOne, which enforces maxParticles. Positions stay in the simulation space until the mesh or
 * its bounds are built in the object's local space. Play and Emit set played_, which lets
 * finishIfDead run the stop action once nothing is emitting or alive.
 */
#include "engine/particles/particle_system.h"

#include "engine/physics/physics.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/time/time.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace engine {
namespace {
// A cycle shorter than this would spin the emission loop without end.
constexpr float kMinDuration = 0.05f;
}  // namespace

ParticleSystem::ParticleSystem() : mesh_(Mesh::Create("Particles")) {}

void ParticleSystem::Awake() {
    if (auto* filter = GetComponent<MeshFilter>()) filter->sharedMesh = mesh_;
    if (main.playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::LateUpdate() {
    // Out of every camera's view last frame: only the box is kept up to date, so culling can
    // tell when the particles come into view; the quads are built from the next frame on.
    if (!renderer_) renderer_ = GetComponent<MeshRenderer>();
    if (renderer_ && renderer_->culledOnce() && !renderer_->isVisible()) {
        UpdateBoundsOnly();
        return;
    }
    const Camera* cam = Camera::main();
    if (!cam) {
        auto all = Camera::allCameras();
        cam = all.empty() ? nullptr : all.front();
    }
    if (cam) {
        const Transform* t = cam->transform();
        BuildMesh(t->right(), t->up(), t->position());
    } else {
        // With no camera at all, the quads face a viewer ten units back along -z, so the mesh is
        // still built.
        BuildMesh({1, 0, 0}, {0, 1, 0}, transform()->position() - Vector3{0, 0, 10});
    }
}

void ParticleSystem::Play() {
    // Resuming keeps the cycle time, the emission carry and whatever start delay is left; only a
    // fresh start resets them.
    if (paused_) {
        paused_ = false;
        return;
    }
    // playing_ stays set after a non-looping cycle ends, until the last particle dies, so a call
    // in between does not restart the system.
    if (playing_) return;
    playing_ = emitting_ = played_ = true;
    time_ = 0;
    emitCarry_ = 0;
    delayLeft_ = std::max(main.startDelay, 0.0f);
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    playing_ = emitting_ = paused_ = false;
    // Clearing leaves nothing alive, so the stop action can run inside this call. With
    // StopEmitting it waits for a later Simulate to find the last particle gone.
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        particles_.clear();
        finishIfDead();
    }
}

void ParticleSystem::Pause() {
    if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    // Particles emitted by hand into a stopped system also lead to the stop action once they die.
    if (count > 0) played_ = true;
    for (int i = 0; i < count; ++i) emitOne();
}

bool ParticleSystem::IsAlive() const { return (playing_ && emitting_) || !particles_.empty(); }

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    // The scene's gravity, as bodies feel it.
    const Vector3 gravity = Physics::gravity * main.gravityModifier;
    for (auto& p : particles_) {
        // Velocity changes before position, so this step's gravity already counts: from rest, -10
        // over 0.1 s gives a speed of -1 and a move of -0.1. Particles emitted further down are
        // not moved until the next call.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.remainingLifetime -= dt;
    }
    // The dead go before emission, so their places under maxParticles are free for this step's new
    // particles.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (playing_ && emitting_) {
        float left = dt;
        // The delay uses up only its own part of the step: 0.02 s left of it in a 0.05 s step
        // still leaves 0.03 s of emission.
        if (delayLeft_ > 0) {
            float wait = std::min(left, delayLeft_);
            delayLeft_ -= wait;
            left -= wait;
        }
        const float duration = std::max(main.duration, kMinDuration);
        while (left > 0 && emitting_) {
            // With a duration of 5, time_ at 4.9 and 0.3 s left, the first pass covers 4.9 to 5
            // and the second 0 to 0.2. Without looping, the first pass ends emission and the other
            // 0.2 s is dropped.
            if (time_ + left < duration) {
                emitOverInterval(time_, time_ + left, left);
                time_ += left;
                break;
            }
            // The rest of this cycle, then the next one (or the end of emission).
            float span = duration - time_;
            emitOverInterval(time_, duration, span);
            left -= span;
            time_ = 0;
            if (!main.loop) emitting_ = false;
        }
    }
    finishIfDead();
}

void ParticleSystem::emitOverInterval(float from, float to, float span) {
    if (!emission.enabled) return;
    for (const auto& b : emission.bursts) {
        int cycles = std::max(b.cycles, 1);
        float interval = std::max(b.repeatInterval, 0.0001f);
        for (int k = 0; k < cycles; ++k) {
            float at = b.time + static_cast<float>(k) * interval;
            // The interval includes its start but not its end, so a burst on the border of two
            // steps fires once. Repeats that fall at or after the cycle's end do not fire.
            if (at >= from && at < to)
                for (int i = 0; i < b.count; ++i) emitOne();
        }
    }
    // The fraction of a particle is carried over, so low rates work at high frame rates. At 10 per
    // second and 0.016 s a step, each step adds 0.16; the seventh reaches 1.12, emits one and
    // keeps 0.12.
    emitCarry_ += std::max(emission.rateOverTime, 0.0f) * span;
    int n = static_cast<int>(std::floor(emitCarry_));
    emitCarry_ -= static_cast<float>(n);
    for (int i = 0; i < n; ++i) emitOne();
}

void ParticleSystem::emitOne() {
    // A full system drops the new particle rather than replacing an old one. The carry is spent
    // all the same, so no backlog bursts out later.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    Vector3 pos{0, 0, 0}, dir{0, 1, 0};
    switch (shape.shapeType) {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            dir = Random::onUnitSphere();
            if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.y = std::abs(dir.y);
            pos = dir * (shape.radius * Random::value());
            break;
        }
        case ParticleSystemShapeType::Cone: {
            Vector2 c = Random::insideUnitCircle();
            pos = Vector3{c.x, 0, c.y} * shape.radius;
            // The same disc point sets both start and tilt: the centre flies straight up and the
            // rim leans by the full angle. At 45 degrees, a point halfway out leans about 27. The
            // clamp keeps the tangent finite.
            float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            dir = glm::normalize(Vector3{c.x * spread, 1, c.y * spread});
            break;
        }
        case ParticleSystemShapeType::Circle: {
            float a = Random::Range(0.0f, 2 * Mathf::PI);
            dir = {std::cos(a), 0, std::sin(a)};
            pos = dir * shape.radius;
            break;
        }
    }
    // A world-space particle takes the object's pose at birth and then stops following it; a local
    // one keeps moving with the object.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        pos = transform()->TransformPoint(pos);
        dir = transform()->TransformDirection(dir);
    }
    Particle p;
    p.position = pos;
    p.velocity = dir * main.startSpeed.Draw();
    // A lifetime above zero keeps the division in age01 valid.
    p.startLifetime = std::max(main.startLifetime.Draw(), 0.001f);
    p.remainingLifetime = p.startLifetime;
    p.startSize = main.startSize.Draw();
    // One draw serves all channels, so the result lies on the line between the two colours. Equal
    // colours take no draw, as with a constant MinMax.
    p.startColor = main.startColor == main.startColor2 ? main.startColor
                                                       : Color::LerpUnclamped(main.startColor, main.startColor2, Random::value());
    particles_.push_back(p);
}

void ParticleSystem::finishIfDead() {
    if (!played_ || IsAlive()) return;
    // Cleared before the action runs, so the action cannot repeat until Play or Emit sets it
    // again.
    played_ = false;
    playing_ = emitting_ = paused_ = false;
    switch (main.stopAction) {
        case ParticleSystemStopAction::None: break;
        case ParticleSystemStopAction::Disable: gameObject()->SetActive(false); break;
        case ParticleSystemStopAction::Destroy: Destroy(gameObject()); break;
    }
}

float ParticleSystem::currentSize(const Particle& p) const {
    return p.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(p.age01()) : 1.0f);
}

void ParticleSystem::UpdateBoundsOnly() {
    Mesh& m = *mesh_;
    if (particles_.empty()) {
        m.ClearKeepingBounds(Bounds{});
        return;
    }
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const Matrix4 toLocal = world ? glm::inverse(transform()->localToWorldMatrix()) : Matrix4(1.0f);
    Vector3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    float largest = 0;
    for (const Particle& p : particles_) {
        const Vector3 c = world ? Vector3(toLocal * Vector4(p.position, 1)) : p.position;
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
        largest = std::max(largest, currentSize(p));
    }
    // A quad turned any way reaches at most half its diagonal from its centre; a scaled object
    // is covered by measuring the size in local units of an unscaled one.
    const Vector3 scale = glm::max(transform()->lossyScale(), Vector3{1e-6f});
    // 0.7072 is just over half the diagonal of a unit square. Dividing by the smallest scale gives
    // the widest local reach: size 2 at scale 0.5 reaches about 2.83.
    const Vector3 reach = Vector3{largest * 0.7072f} / glm::min(glm::min(scale.x, scale.y), scale.z);
    m.ClearKeepingBounds(Bounds::FromMinMax(lo - reach, hi + reach));
}

void ParticleSystem::BuildMesh(const Vector3& right, const Vector3& up, const Vector3& eye) {
    Mesh& m = *mesh_;
    m.vertices.clear();
    m.normals.clear();
    m.colors.clear();
    m.uv.clear();
    m.triangles.clear();
    const Matrix4 toWorld = transform()->localToWorldMatrix();
    const Matrix4 toLocal = glm::inverse(toWorld);
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    std::vector<Vector3> centres(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i)
        centres[i] = world ? particles_[i].position : Vector3(toWorld * Vector4(particles_[i].position, 1));
    // Blended quads read right only when the far ones are drawn first.
    std::vector<size_t> order(particles_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Squared distances order the same as real ones. The stable sort keeps particles at equal
    // distance in emission order, so they do not swap from frame to frame.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return glm::dot(centres[a] - eye, centres[a] - eye) > glm::dot(centres[b] - eye, centres[b] - eye);
    });
    // The zero w leaves the object's translation out of the direction. All quads share this
    // normal, which points back towards the viewer.
    const Vector3 facing = Vec3::Normalized(Vector3(toLocal * Vector4(glm::cross(up, right), 0)));
    for (size_t i : order) {
        const Particle& p = particles_[i];
        float t = p.age01();
        float size = currentSize(p);
        Color c = colorOverLifetime.enabled ? p.startColor * colorOverLifetime.color.Evaluate(t) : p.startColor;
        Vector3 r = right * (size * 0.5f), u = up * (size * 0.5f);
        auto base = static_cast<uint32_t>(m.vertices.size());
        for (Vector3 corner : {centres[i] - r - u, centres[i] + r - u, centres[i] - r + u, centres[i] + r + u}) {
            // Corners are laid out in world units and then taken back to local space, so the
            // object's rotation and scale move the centres but do not turn or stretch the quads.
            m.vertices.push_back(Vector3(toLocal * Vector4(corner, 1)));
            m.normals.push_back(facing);
            m.colors.push_back(c);
        }
        m.uv.insert(m.uv.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        // Corners run bottom left, bottom right, top left, top right, and both triangles wind
        // clockwise as the camera sees them.
        m.triangles.insert(m.triangles.end(), {base + 2, base + 3, base + 1, base + 2, base + 1, base});
    }
    m.RecalculateBounds();
}

void ParticleSystem::VisitFields(FieldVisitor& v) const {
    v.Show("isPlaying", isPlaying());
    v.Show("particleCount", particleCount());
    v.Keep(main);
    v.Keep(emission);
    v.Keep(shape);
    v.Keep(sizeOverLifetime);
    v.Keep(colorOverLifetime);
}

std::shared_ptr<Material> DefaultParticleMaterial() {
    // Built on first use and then shared, so a change to this material shows on every system that
    // uses it.
    static std::shared_ptr<Material> material = [] {
        auto dot = Texture2D::Create(32, 32);
        dot->name = "ParticleDot";
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float dx = (static_cast<float>(x) + 0.5f) / 16 - 1, dy = (static_cast<float>(y) + 0.5f) / 16 - 1;
                // Pixel centres map to about -0.97 to 0.97, and the clamp keeps the corners beyond
                // radius 1 transparent. The smoothstep below softens the falloff: 0.5 stays 0.5,
                // while 0.25 drops to about 0.16.
                float a = Mathf::Clamp01(1 - std::sqrt(dx * dx + dy * dy));
                dot->SetPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
            }
        dot->Apply();
        auto m = Material::Create(ShaderKind::Unlit, "Particle");
        m->renderQueue = RenderQueue::Transparent;
        m->mainTexture = dot;
        return m;
    }();
    return material;
}

ParticleSystem* AddParticleSystem(GameObject* object, std::shared_ptr<Material> material) {
    auto* ps = object->AddComponent<ParticleSystem>();
    AddMeshRenderer(object, ps->mesh(), material ? std::move(material) : DefaultParticleMaterial());
    return ps;
}

}  // namespace engine
