#pragma once
// Scenes by name. Each registered scene has a builder that creates its objects. A load takes
// effect at the scene-activation step of the next frame; an asynchronous load builds the scene in
// the background over a few frames (progress 0..0.9) and activates once allowed.
#include "engine/core/event.h"
#include "engine/core/scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    // 0..0.9 while loading; 1 once activated.
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    const std::string& sceneName() const { return sceneName_; }

private:
    friend class SceneManager;
    std::string sceneName_;
    int framesDone_ = 0;
    std::unique_ptr<Scene> scene_;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static void RegisterScene(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);
    static std::vector<std::string> SceneNames();

    // Single mode: replaces the active scene (the persistent scene stays).
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    static Scene* GetActiveScene();
    // Scene-loaded event: called with the scene right after its objects awoke.
    static Event<Scene&>& sceneLoaded();

    // Frames an asynchronous load takes to reach 0.9.
    static constexpr int kAsyncLoadFrames = 3;

    // The scenes service (engine/app/runtime.cpp adds it): installs the activation step into the
    // engine; the reset forgets the run's pending loads and listeners (the builders stay).
    static void Install();
    static void ResetRun();
    static void ClearRegistry();

private:
    static void activationStep();
    static std::unique_ptr<Scene> build(const std::string& name);
    static void activate(std::unique_ptr<Scene> scene);
};

}  // namespace engine
