#pragma once
// The runtime: owns the scenes, runs the hooks of every component in the documented order, and
// steps one frame at a time. Frame order:
//   input, main-thread queue, scene activation, pending Starts, physics, Update,
//   due invokes and coroutines, tweens, LateUpdate, visibility, rendering and GUI,
//   end-of-frame coroutines, deferred destruction.
// Subsystems that live outside the core (physics, tweens, culling, rendering) plug into stages.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class Stage {
    Input,        // platform events into the input state
    Activation,   // scene loads take effect
    Physics,      // after Start, before Update
    Tweens,       // after coroutines
    Visibility,   // after LateUpdate
    Render,       // drawing and GUI
    EndOfFrame,   // after end-of-frame coroutines, before destruction
    Count
};

class Engine {
public:
    static Engine& Get();
    // Resets every installed service (engine/core/services.h, last installed first), then tears
    // everything down (no hooks) and starts empty: for tests and restarts.
    static void Reset();

    // One frame; `realDelta` is the real time since the previous frame.
    void Step(double realDelta);

    // Stage callbacks: run in the order added. Returns an id for RemoveStage.
    int AddStage(Stage stage, std::function<void()> fn);
    void RemoveStage(int id);

    Scene* activeScene() const { return active_.get(); }
    Scene* persistentScene() const { return persistent_.get(); }
    // Where new objects go: the scene being built, else the active one.
    Scene* targetScene() const;
    std::vector<Scene*> loadedScenes() const;

    // Objects built inside a construction scope run no hook until the outermost scope ends
    // (a scene builder, a template), so Awake sees the whole tree.
    struct ConstructionScope {
        ConstructionScope();
        ~ConstructionScope();
    };

    // Quitting: OnApplicationQuit of every component, then OnDestroy of every live object.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void RunQuit();
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

    // --- internals used by GameObject / Component / SceneManager --------------------------------
    void OnComponentAttached(Component* c);
    void OnActivated(GameObject* o);
    void OnDeactivated(GameObject* o);
    void OnComponentEnabled(Component* c, bool enabled);
    void QueueDestroy(Object* o, float delay);
    void MakePersistent(GameObject* root);
    // Replaces the active scene with `next` (its objects are already built); tears the old one down.
    void ActivateScene(std::unique_ptr<Scene> next);
    std::unique_ptr<Scene> NewScene(const std::string& name);
    void SetBuildingScene(Scene* s) { building_ = s; }
    void FlushPendingAwakes();
    // Number of components ticked per frame (for benches and tests).
    size_t tickedCount() const { return updaters_.size(); }

private:
    Engine();
    void runStage(Stage s);
    void awaken(Component* c);
    void queueStart(Component* c);
    void runPendingStarts();
    void runTicks(const std::vector<Component*>& list, void (Component::*hook)());
    void notifyEnable(Component* c);
    void notifyDisable(Component* c);  // OnDisable, if OnEnable was the last sent
    void endComponent(Component* c);
    void purgeTickLists();
    void processDestroyQueue();
    void teardownTree(GameObject* o, bool sendDisable);
    void teardownScene(Scene* s);
    bool hooksAllowed(const GameObject* o) const;
    void forEachLiveComponent(const std::function<void(Component*)>& fn);

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr;
    int constructionDepth_ = 0;
    int nextSceneHandle_ = 1;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> guiDrawers_;
    bool tickListsDirty_ = false;
    struct DelayedDestroy {
        Ref<Object> target;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Ref<Object>> destroyQueue_;
    struct StageFn {
        int id;
        std::function<void()> fn;
    };
    std::vector<StageFn> stages_[static_cast<int>(Stage::Count)];
    int nextStageId_ = 1;
    bool quitRequested_ = false;

public:
    // The GUI stage needs the drawers (rendering calls OnGUI of each, in order).
    void RunOnGUI();
};

}  // namespace engine
