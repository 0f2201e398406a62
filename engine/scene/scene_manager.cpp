#include "engine/scene/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "engine/log/log.h"

#include <algorithm>
#include <limits>
#include <map>

namespace engine {
namespace {
struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<std::string> order;  // registration order
    std::string pendingLoad;
    std::vector<std::shared_ptr<AsyncOperation>> async;
    Event<Scene&> loaded{"sceneLoaded"};
    // Where the running builder's steps go; null outside a build.
    std::vector<std::function<void()>>* nextFrameSteps = nullptr;
    std::vector<std::function<void()>>* afterSteps = nullptr;
    // The active scene's steps still to run after its activation, and which scene they are for.
    std::vector<std::function<void()>> pendingAfter;
    size_t pendingAfterDone = 0;
    const Scene* pendingAfterScene = nullptr;
};
SceneState& sceneState() { return Services::Get<SceneState>(); }
}  // namespace

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    auto& s = sceneState();
    if (!s.builders.count(name)) s.order.push_back(name);
    s.builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) { return sceneState().builders.count(name) > 0; }
std::vector<std::string> SceneManager::SceneNames() { return sceneState().order; }

void SceneManager::ClearRegistry() {
    auto& s = sceneState();
    s.builders.clear();
    s.order.clear();
    s.pendingLoad.clear();
    s.async.clear();
    s.loaded.Clear();
    s.pendingAfter.clear();
    s.pendingAfterScene = nullptr;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Errorf("Scene '{}' couldn't be loaded because it is not registered; staying in '{}'", name,
                    GetActiveScene()->name());
        return;
    }
    sceneState().pendingLoad = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    if (!HasScene(name)) {
        Log::Errorf("Scene '{}' couldn't be loaded because it is not registered; staying in '{}'", name,
                    GetActiveScene()->name());
        return op;  // never progresses
    }
    sceneState().async.push_back(op);
    return op;
}

Scene* SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

void SceneManager::BuildNextFrame(std::function<void()> step) {
    auto& s = sceneState();
    if (!s.nextFrameSteps) {
        Log::Error("BuildNextFrame outside a scene build: the step runs now");
        step();
        return;
    }
    s.nextFrameSteps->push_back(std::move(step));
}

void SceneManager::BuildAfterActivation(std::function<void()> step) {
    auto& s = sceneState();
    if (!s.afterSteps) {
        Log::Error("BuildAfterActivation outside a scene build: the step runs now");
        step();
        return;
    }
    s.afterSteps->push_back(std::move(step));
}

bool SceneManager::BuildPending() {
    auto& s = sceneState();
    return s.pendingAfterScene == GetActiveScene() && s.pendingAfterDone < s.pendingAfter.size();
}

Event<Scene&>& SceneManager::sceneLoaded() { return sceneState().loaded; }

void SceneManager::Install() { Engine::Get().AddStage(Stage::Activation, [] { activationStep(); }); }

void SceneManager::ResetRun() {
    auto& s = sceneState();
    s.pendingLoad.clear();
    s.async.clear();
    s.loaded.Clear();
    s.pendingAfter.clear();
    s.pendingAfterScene = nullptr;
}

std::unique_ptr<Scene> SceneManager::build(const std::string& name) {
    // At once: the steps run within the build, each as queued (a step may queue more).
    AsyncOperation all;
    auto scene = build(name, &all);
    auto& s = sceneState();
    s.nextFrameSteps = &all.before_;
    s.afterSteps = &all.after_;
    // By index and by copy: a step may queue more, which moves the list.
    for (size_t i = 0; i < all.before_.size(); ++i) runStep(scene.get(), std::function<void()>(all.before_[i]));
    for (size_t i = 0; i < all.after_.size(); ++i) runStep(scene.get(), std::function<void()>(all.after_[i]));
    s.nextFrameSteps = s.afterSteps = nullptr;
    return scene;
}

std::unique_ptr<Scene> SceneManager::build(const std::string& name, AsyncOperation* staged) {
    auto scene = Engine::Get().NewScene(name);
    auto& s = sceneState();
    s.nextFrameSteps = &staged->before_;
    s.afterSteps = &staged->after_;
    Scene* raw = scene.get();
    runStep(raw, [&] { s.builders[name](*raw); });
    s.nextFrameSteps = s.afterSteps = nullptr;
    return scene;
}

void SceneManager::FinishBuild() {
    auto& s = sceneState();
    while (BuildPending()) {
        auto step = std::move(s.pendingAfter[s.pendingAfterDone]);
        ++s.pendingAfterDone;
        s.afterSteps = s.nextFrameSteps = &s.pendingAfter;
        runStep(GetActiveScene(), step);
        s.afterSteps = s.nextFrameSteps = nullptr;
    }
}

void SceneManager::runStep(Scene* scene, const std::function<void()>& step) {
    if (!step) return;
    Engine& e = Engine::Get();
    // A step of a scene not yet active builds into it; once active, the scene takes new objects itself.
    const bool outOfSight = scene && !scene->isLoaded();
    if (outOfSight) e.SetBuildingScene(scene);
    {
        Engine::ConstructionScope building;
        step();
    }
    if (outOfSight) e.SetBuildingScene(nullptr);
}

void SceneManager::activate(std::unique_ptr<Scene> scene) {
    // The steps left of the scene going out are not run.
    auto& s = sceneState();
    s.pendingAfter.clear();
    s.pendingAfterDone = 0;
    s.pendingAfterScene = nullptr;
    Scene* raw = scene.get();
    Engine::Get().ActivateScene(std::move(scene));
    Log::Infof("Scene loaded: {}", raw->name());
    sceneState().loaded.Raise(*raw);
}

void SceneManager::activationStep() {
    auto& s = sceneState();
    if (!s.pendingLoad.empty()) {
        std::string name = std::move(s.pendingLoad);
        s.pendingLoad.clear();
        activate(build(name));
    }
    // The active scene's later steps: one a frame, the first on the frame after
    // activation (a scene loaded in its place drops them).
    if (s.pendingAfterScene && s.pendingAfterScene == GetActiveScene() && s.pendingAfterDone < s.pendingAfter.size()) {
        auto step = std::move(s.pendingAfter[s.pendingAfterDone]);
        ++s.pendingAfterDone;
        s.afterSteps = &s.pendingAfter;
        s.nextFrameSteps = &s.pendingAfter;  // too late for out of sight: after the others
        runStep(GetActiveScene(), step);
        s.afterSteps = s.nextFrameSteps = nullptr;
    }
    // Background loads: one step per frame each; the first builds the scene out of sight, the
    // next run the steps its builder handed on.
    auto ops = s.async;
    for (auto& op : ops) {
        if (op->isDone) continue;
        if (op->framesDone_ == 0) {
            op->scene_ = build(op->sceneName_, op.get());
        } else if (op->beforeDone_ < op->before_.size()) {
            auto step = std::move(op->before_[op->beforeDone_]);
            ++op->beforeDone_;
            s.nextFrameSteps = &op->before_;
            s.afterSteps = &op->after_;
            runStep(op->scene_.get(), step);
        }
        s.nextFrameSteps = s.afterSteps = nullptr;
        if (op->framesDone_ < std::numeric_limits<int>::max()) ++op->framesDone_;
        const size_t frames = std::max<size_t>(kAsyncLoadFrames, 1 + op->before_.size());
        const size_t done = std::min<size_t>(static_cast<size_t>(op->framesDone_), frames);
        op->progress = static_cast<float>(0.9 * static_cast<double>(done) / static_cast<double>(frames));
        if (done >= frames && op->beforeDone_ >= op->before_.size() && op->allowSceneActivation) {
            op->progress = 1.0f;
            op->isDone = true;
            Scene* raw = op->scene_.get();
            activate(std::move(op->scene_));
            s.pendingAfter = std::move(op->after_);
            s.pendingAfterDone = 0;
            s.pendingAfterScene = s.pendingAfter.empty() ? nullptr : raw;
        }
    }
    std::erase_if(s.async, [](auto& op) { return op->isDone; });
}

}  // namespace engine
