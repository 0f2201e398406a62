#include "engine/scene/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "engine/log/log.h"

#include <map>

namespace engine {
namespace {
struct State {
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<std::string> order;  // registration order
    std::string pendingLoad;
    std::vector<std::shared_ptr<AsyncOperation>> async;
    Event<Scene&> loaded{"sceneLoaded"};
};
State& state() { return Services::Get<State>(); }
}  // namespace

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    auto& s = state();
    if (!s.builders.count(name)) s.order.push_back(name);
    s.builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) { return state().builders.count(name) > 0; }
std::vector<std::string> SceneManager::SceneNames() { return state().order; }

void SceneManager::ClearRegistry() {
    auto& s = state();
    s.builders.clear();
    s.order.clear();
    s.pendingLoad.clear();
    s.async.clear();
    s.loaded.Clear();
}

void SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Errorf("Scene '{}' couldn't be loaded because it is not registered; staying in '{}'", name,
                    GetActiveScene()->name());
        return;
    }
    state().pendingLoad = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    if (!HasScene(name)) {
        Log::Errorf("Scene '{}' couldn't be loaded because it is not registered; staying in '{}'", name,
                    GetActiveScene()->name());
        return op;  // never progresses
    }
    state().async.push_back(op);
    return op;
}

Scene* SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

Event<Scene&>& SceneManager::sceneLoaded() { return state().loaded; }

void SceneManager::Install() { Engine::Get().AddStage(Stage::Activation, [] { activationStep(); }); }

void SceneManager::ResetRun() {
    auto& s = state();
    s.pendingLoad.clear();
    s.async.clear();
    s.loaded.Clear();
}

std::unique_ptr<Scene> SceneManager::build(const std::string& name) {
    Engine& e = Engine::Get();
    auto scene = e.NewScene(name);
    e.SetBuildingScene(scene.get());
    {
        Engine::ConstructionScope building;
        state().builders[name](*scene);
    }
    e.SetBuildingScene(nullptr);
    return scene;
}

void SceneManager::activate(std::unique_ptr<Scene> scene) {
    Scene* raw = scene.get();
    Engine::Get().ActivateScene(std::move(scene));
    Log::Infof("Scene loaded: {}", raw->name());
    state().loaded.Raise(*raw);
}

void SceneManager::activationStep() {
    auto& s = state();
    if (!s.pendingLoad.empty()) {
        std::string name = std::move(s.pendingLoad);
        s.pendingLoad.clear();
        activate(build(name));
    }
    // Background loads: one step per frame each; the first builds the scene out of sight.
    auto ops = s.async;
    for (auto& op : ops) {
        if (op->isDone) continue;
        if (op->framesDone_ < kAsyncLoadFrames) {
            if (op->framesDone_ == 0) op->scene_ = build(op->sceneName_);
            ++op->framesDone_;
            op->progress = static_cast<float>(0.9 * op->framesDone_ / kAsyncLoadFrames);
        }
        if (op->framesDone_ >= kAsyncLoadFrames && op->allowSceneActivation) {
            op->progress = 1.0f;
            op->isDone = true;
            activate(std::move(op->scene_));
        }
    }
    std::erase_if(s.async, [](auto& op) { return op->isDone; });
}

}  // namespace engine
