#pragma once
// A particle system: emits particles at a rate and in bursts from a shape, moves them with
// speed and gravity, sizes and colours them over their life, and draws them as quads facing
// the main camera through the MeshRenderer on its object (transparent queue). Draws come from
// engine::Random, so a seeded run emits the same particles every time.
//
// States: playing (emitting while within `duration`, or forever when looping), stopped (no
// emission; live particles finish their lives), paused (nothing moves). When a system that
// played is no longer alive (nothing to emit, no live particle), `main.stopAction` runs once.
#include "engine/core/component.h"
#include "engine/particles/particle_curves.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

#include <memory>
#include <vector>

namespace engine {

class GameObject;

enum class ParticleSystemStopAction { None, Disable, Destroy };
enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
// Where particles start and which way they fly (in the object's space; "up" is +y).
enum class ParticleSystemShapeType {
    Sphere,      // inside a sphere of `radius`, outwards
    Hemisphere,  // the upper half of that sphere
    Cone,        // from a disc of `radius`, upwards, spread by `angle` degrees
    Circle       // on a flat ring of `radius`, outwards in the x-z plane
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
    int cycles = 1;
    float repeatInterval = 0.01f;
};

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float startLifetime;
    float remainingLifetime;
    float startSize;
    Color startColor;
    // 0 at birth, 1 at death.
    float age01() const { return startLifetime > 0 ? 1 - remainingLifetime / startLifetime : 1; }
};

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        MinMax startLifetime{5};
        MinMax startSpeed{5};
        MinMax startSize{1};
        // Each particle takes a colour between the two (the same colour twice: constant).
        Color startColor = Color::white();
        Color startColor2 = Color::white();
        float gravityModifier = 0;  // times 9.81 m/s² downwards
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        bool playOnAwake = true;
        int maxParticles = 1000;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    } main;
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
        std::vector<ParticleBurst> bursts;
    } emission;
    struct ShapeModule {
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 1;
        float angle = 25;
    } shape;
    struct SizeOverLifetimeModule {
        bool enabled = false;
        Curve size;  // multiplies the start size
    } sizeOverLifetime;
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;  // multiplies the start colour
    } colorOverLifetime;

    void Play();
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause();
    void Clear();
    // Emits `count` particles now, whatever the state.
    void Emit(int count);
    // Advances the system by `seconds` (what each frame does with its delta time).
    void Simulate(float seconds);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return playing_ && emitting_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    // Still emitting (or about to) or has live particles.
    bool IsAlive() const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // The quads drawn last (what the object's MeshFilter shows).
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

    ParticleSystem();
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void VisitFields(FieldVisitor& v) const override;

    // Rebuilds the camera-facing quads for a camera with these world axes.
    void BuildMesh(const Vector3& cameraRight, const Vector3& cameraUp, const Vector3& cameraPosition);

private:
    void UpdateBoundsOnly();
    float currentSize(const Particle& p) const;
    void emitOne();
    void emitOverInterval(float from, float to, float dt);
    void finishIfDead();

    std::vector<Particle> particles_;
    std::shared_ptr<Mesh> mesh_;
    Ref<MeshRenderer> renderer_;
    float time_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool played_ = false;  // played since the last stop action ran
};

// A soft round dot on a transparent, unlit material: the default look of particles.
std::shared_ptr<Material> DefaultParticleMaterial();

// Adds a ParticleSystem with a MeshFilter and MeshRenderer (its material, or the default one).
ParticleSystem* AddParticleSystem(GameObject* object, std::shared_ptr<Material> material = nullptr);

}  // namespace engine
