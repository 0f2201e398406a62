#pragma once
// Scenes by name. Each registered scene has a builder that creates its objects. A load takes
// effect at the scene-activation step of the next frame; an asynchronous load builds the scene in
// the background over a few frames (progress 0..0.9) and activates once allowed.
#include "engine/core/event.h"
// A builder may hand parts of its work to later frames: BuildNextFrame steps run out of sight,
// one a frame, before an asynchronous load may activate; BuildAfterActivation steps run one a
// frame once the scene is active (what its first frame does not show). A plain LoadScene runs
// every step within the build, in the order queued.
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
    std::vector<std::function<void()>> before_, after_;
    size_t beforeDone_ = 0;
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

    // Only while a builder runs (or one of its steps): queue a step, as the header says.
    static void BuildNextFrame(std::function<void()> step);
    static void BuildAfterActivation(std::function<void()> step);
    // True while the active scene still has steps to run after its activation.
    static bool BuildPending();
    // Runs the active scene's remaining steps now (a script that waited for the scene acts on
    // all of it, on the frame it would have acted on before the scene was staged).
    static void FinishBuild();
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
    static std::unique_ptr<Scene> build(const std::string& name, AsyncOperation* staged);
    static void runStep(Scene* scene, const std::function<void()>& step);
    static void activate(std::unique_ptr<Scene> scene);
};

}  // namespace engine
