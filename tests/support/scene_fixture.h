#pragma once
// Builds a named scene headless on the manual clock and steps it frame by frame.
#include "engine/app/engine_systems.h"
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace testing_support {

class SceneFixture {
public:
    // Boots a fresh engine (seed 1, 2026-01-01 00:00 UTC) and loads `scene` if given.
    explicit SceneFixture(const std::string& scene = "", engine::RuntimeOptions options = defaults()) {
        engine::Log::Clear();
        engine::InstallEngineSystems();
        engine::Runtime::Boot(options);
        if (!scene.empty()) {
            engine::SceneManager::LoadScene(scene);
            step();
            if (activeScene() != scene) throw std::runtime_error("scene did not load: " + scene);
        }
    }
    ~SceneFixture() { engine::Engine::Reset(); }

    static engine::RuntimeOptions defaults() {
        engine::RuntimeOptions o;
        o.manualClock = true;
        o.seed = 1;
        o.startEpoch = 1767225600;
        o.timeZone = "UTC";
        return o;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Runtime::Frame();
    }
    void stepSeconds(double seconds) { step(static_cast<int>(seconds * engine::Runtime::kTicksPerSecond + 0.5)); }
    // Steps until `done` holds; false if it did not within `maxFrames`.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    std::string activeScene() const { return engine::SceneManager::GetActiveScene()->name(); }
    template <typename T>
    T* find() const { return engine::FindObjectOfType<T>(); }
    engine::GameObject* object(const std::string& path) const { return engine::GameObject::Find(path); }
    bool logged(const std::string& text) const { return engine::Log::Contains(text); }
};

}  // namespace testing_support
