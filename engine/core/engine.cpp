/*
 * Drives the life of every component and the order of one frame. Attached components either get
 * their hooks at once or wait in a pending list until their scene is loaded and no construction is
 * under way; their first enabling then queues a Start, and the Start puts them on the per-frame
 * lists. Step runs the stages, those lists and the scheduler in a fixed order, and destroys queued
 * objects last. Per-frame lists hold plain pointers, so they must be purged before the memory of
 * destroyed components is released.
 */
#include "engine/core/engine.h"

#include "engine/core/services.h"
#include "engine/log/log.h"
#include "engine/sched/scheduler.h"
#include "engine/time/time.h"

#include <algorithm>

namespace engine {
namespace {
// Holds the engine in a pointer so that Reset can destroy it and the next Get builds a fresh one.
std::unique_ptr<Engine>& instance() {
    static std::unique_ptr<Engine> e;
    return e;
}
}  // namespace

Engine::Engine() {
    active_ = NewScene("Untitled");
    // Both scenes start out loaded, as hooksAllowed holds back hooks for objects of a scene that
    // is not.
    active_->isLoaded_ = true;
    persistent_ = NewScene("DontDestroyOnLoad");
    persistent_->isLoaded_ = true;
}

Engine& Engine::Get() {
    auto& e = instance();
    if (!e) e.reset(new Engine());
    return *e;
}

void Engine::Reset() {
    auto& e = instance();
    Services::ResetAll();
    if (e) {
        // Frames of running sequences go first: they may hold handles into the scenes.
        Scheduler::Get().Clear();
        e.reset();
    }
    // Drops anything scheduled while the engine was being destroyed, and is the only clear when
    // there was no engine.
    Scheduler::Get().Clear();
    Time::Reset();
}

std::unique_ptr<Scene> Engine::NewScene(const std::string& name) {
    auto s = std::make_unique<Scene>(name);
    s->handle_ = nextSceneHandle_++;
    return s;
}

Scene* Engine::targetScene() const { return building_ ? building_ : active_.get(); }

std::vector<Scene*> Engine::loadedScenes() const { return {active_.get(), persistent_.get()}; }

int Engine::AddStage(Stage stage, std::function<void()> fn) {
    int id = nextStageId_++;
    stages_[static_cast<int>(stage)].push_back({id, std::move(fn)});
    return id;
}

void Engine::RemoveStage(int id) {
    // Ids are unique across stages, so the caller need not say which stage the function belongs
    // to.
    for (auto& list : stages_) std::erase_if(list, [&](const StageFn& s) { return s.id == id; });
}

void Engine::runStage(Stage s) {
    auto& list = stages_[static_cast<int>(s)];
    for (size_t i = 0; i < list.size(); ++i) list[i].fn();
}

Engine::ConstructionScope::ConstructionScope() { ++Get().constructionDepth_; }
Engine::ConstructionScope::~ConstructionScope() {
    auto& e = Get();
    // Scopes nest and only the outermost one flushes: with one scope inside another the depth goes
    // 1, 2, 1, 0, and the Awakes run at 0, when the whole tree is built.
    if (--e.constructionDepth_ == 0) e.FlushPendingAwakes();
}

bool Engine::hooksAllowed(const GameObject* o) const {
    return constructionDepth_ == 0 && o->scene() && o->scene()->isLoaded();
}

void Engine::OnComponentAttached(Component* c) {
    if (!hooksAllowed(c->gameObject())) {
        // Queued even when the object is inactive; the flush decides by the state it finds then.
        pendingAwake_.emplace_back(c);
        return;
    }
    if (c->gameObject()->activeInHierarchy()) awaken(c);
}

void Engine::FlushPendingAwakes() {
    // Index loop: an Awake may add objects of its own.
    std::vector<Ref<Component>> waiting;
    for (size_t i = 0; i < pendingAwake_.size(); ++i) {
        Component* c = pendingAwake_[i].get();
        if (!c) continue;
        if (!hooksAllowed(c->gameObject())) {
            // Still under construction or in a scene not yet loaded: kept for a later flush. An
            // inactive object's component is dropped from the list instead, since OnActivated will
            // awaken it.
            waiting.push_back(pendingAwake_[i]);
            continue;
        }
        if (c->gameObject()->activeInHierarchy()) awaken(c);
    }
    pendingAwake_ = std::move(waiting);
}

void Engine::awaken(Component* c) {
    if (!c->awoken_) {
        // Set before the hook, so that an Awake which toggles its own object does not receive a
        // second Awake.
        c->awoken_ = true;
        c->Awake();
    }
    // Tested afresh because Awake may have disabled, deactivated or destroyed the component. If it
    // did, OnEnable is skipped and comes with a later enabling or activation.
    if (c->enabled_ && !c->enableNotified_ && c->gameObject()->activeInHierarchy() && !c->destroyPending()) notifyEnable(c);
}

void Engine::notifyEnable(Component* c) {
    // Set before the hook, so a component that disables itself inside OnEnable still gets the
    // matching OnDisable.
    c->enableNotified_ = true;
    c->OnEnable();
    queueStart(c);
}

void Engine::notifyDisable(Component* c) {
    if (!c->enableNotified_) return;
    c->enableNotified_ = false;
    c->OnDisable();
}

// The end of a component's life, after its OnDisable: OnDestroy (only if it was awoken), then
// its sequences stop and its invokes are cancelled, so none of them runs on a dead component.
void Engine::endComponent(Component* c) {
    if (c->awoken_) c->OnDestroy();
    Scheduler::Get().StopAllCoroutines(c);
    Scheduler::Get().CancelInvoke(c);
    // This mark is what purgeTickLists looks for when it removes the component from the per-frame
    // lists.
    c->markDestroyPending();
}

void Engine::purgeTickLists() {
    auto dead = [](Component* c) { return c->destroyPending(); };
    std::erase_if(updaters_, dead);
    std::erase_if(lateUpdaters_, dead);
    std::erase_if(guiDrawers_, dead);
    tickListsDirty_ = false;
}

void Engine::queueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStart_.emplace_back(c);
}

void Engine::OnActivated(GameObject* o) {
    if (!hooksAllowed(o)) return;  // the flush at the end of construction sees the new state
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        // Checked for each component, since the hooks of an earlier one may have deactivated the
        // object again.
        if (o->activeInHierarchy()) awaken(c);
    }
}

void Engine::OnDeactivated(GameObject* o) {
    for (auto& owned : o->components_) {
        Component* c = owned.get();
        // Deactivating stops the sequences, not the invokes.
        Scheduler::Get().StopAllCoroutines(c);
        notifyDisable(c);
    }
}

void Engine::OnComponentEnabled(Component* c, bool enabled) {
    // Nothing is lost by returning here: awaken reads the enabled flag itself once the object is
    // live.
    if (!c->awoken_ || !c->gameObject()->activeInHierarchy() || !hooksAllowed(c->gameObject())) return;
    if (enabled && !c->enableNotified_) notifyEnable(c);
    else if (!enabled) notifyDisable(c);
}

void Engine::runPendingStarts() {
    // Taken out as a whole, so a Start queued by one of these Starts waits for the next frame's
    // step.
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c) continue;
        // Cleared before the test below; otherwise a component disabled before its Start could not
        // be queued again.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when enabled
        c->started_ = true;
        // Happens once per component, guarded by the started flag. Disabling does not remove it
        // from the list; runTicks skips it instead.
        if (c->tick_.update) updaters_.push_back(c);
        if (c->tick_.lateUpdate) lateUpdaters_.push_back(c);
        if (c->tick_.gui) guiDrawers_.push_back(c);
        c->Start();
    }
}

void Engine::runTicks(const std::vector<Component*>& list, void (Component::*hook)()) {
    // Only those there when the loop began: a component started during it ticks next frame.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->enabled_ && c->gameObject_->activeInHierarchy_) (c->*hook)();
    }
}

void Engine::RunOnGUI() { runTicks(guiDrawers_, &Component::OnGUI); }

void Engine::Step(double realDelta) {
    Time::BeginFrame(realDelta);
    runStage(Stage::Input);
    runStage(Stage::Activation);
    runPendingStarts();
    runStage(Stage::Physics);
    runTicks(updaters_, &Component::Update);
    Scheduler::Get().RunDueInvokes();
    Scheduler::Get().ResumeCoroutines();
    runStage(Stage::Tweens);
    runTicks(lateUpdaters_, &Component::LateUpdate);
    runStage(Stage::Visibility);
    runStage(Stage::Render);
    Scheduler::Get().ResumeEndOfFrame();
    runStage(Stage::EndOfFrame);
    processDestroyQueue();
}

void Engine::QueueDestroy(Object* o, float delay) {
    if (!o || o->destroyPending()) return;
    if (delay > 0) {
        // Not marked as pending yet, so an immediate destroy can still overtake it. Queued at time
        // 10 with a delay of 2, it is destroyed at the end of the first frame whose time is at
        // least 12.
        delayedDestroys_.push_back({Ref<Object>(o), Time::timeAsDouble() + delay});
        return;
    }
    o->markDestroyPending();
    destroyQueue_.emplace_back(o);
}

// Works from the top down: the object's components are all disabled, then all destroyed, then each
// child goes through the same, and only afterwards do the object and its components end their
// lives. Memory is not released here; the caller owns that step.
void Engine::teardownTree(GameObject* o, bool sendDisable) {
    o->markDestroyPending();
    const bool wasActive = o->activeInHierarchy_;
    // Every component of the object is disabled before the first is destroyed.
    if (sendDisable && wasActive)
        for (auto& owned : o->components_) notifyDisable(owned.get());
    for (auto& owned : o->components_) endComponent(owned.get());
    for (size_t i = 0; i < o->children_.size(); ++i) teardownTree(o->children_[i].get(), sendDisable);
    for (auto& owned : o->components_) owned->endLife();
    o->endLife();
    tickListsDirty_ = true;
}

void Engine::processDestroyQueue() {
    const double now = Time::timeAsDouble();
    for (auto& d : delayedDestroys_) {
        if (d.target && d.at <= now) {
            Object* o = d.target.get();
            // Emptied so that the erase below removes this entry along with those whose target is
            // already gone. The object joins the queue handled in this same pass.
            d.target = nullptr;
            QueueDestroy(o, 0);
        }
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });

    // Detached objects stay allocated until this function returns, because the purge of the
    // per-frame lists and the scheduler clean-up below still reach them by pointer.
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<std::unique_ptr<Component>> componentGraveyard;
    // OnDestroy may destroy more: run until the queue is empty.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* target = destroyQueue_[i].get();
        if (!target) continue;
        if (auto* o = dynamic_cast<GameObject*>(target)) {
            teardownTree(o, true);
            // A child is owned by its parent's list, a root by its scene's; ownership moves from
            // there to the graveyard.
            auto& siblings = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
            auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == o; });
            if (it != siblings.end()) {
                graveyard.push_back(std::move(*it));
                siblings.erase(it);
                o->unindexTags();
                GameObject::structureChanged();
            }
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            if (dynamic_cast<Transform*>(c)) {
                Log::Warning("Destroying a Transform is not allowed; destroy its object instead");
                continue;
            }
            GameObject* owner = c->gameObject();
            if (owner->activeInHierarchy_) notifyDisable(c);
            endComponent(c);
            c->endLife();
            auto& list = owner->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                componentGraveyard.push_back(std::move(*it));
                list.erase(it);
                GameObject::structureChanged();
            }
            tickListsDirty_ = true;
        }
    }
    destroyQueue_.clear();
    if (tickListsDirty_) purgeTickLists();
    // Frames of stopped sequences go before the objects they point into.
    Scheduler::Get().DropStopped();
}

void Engine::teardownScene(Scene* s) {
    for (size_t i = 0; i < s->roots_.size(); ++i) teardownTree(s->roots_[i].get(), true);
    // Must come before the scene's objects are freed, as the purge reads each listed component.
    purgeTickLists();
}

void Engine::ActivateScene(std::unique_ptr<Scene> next) {
    std::unique_ptr<Scene> old = std::move(active_);
    if (old) {
        // Unloaded first, so components attached to the old scene by its own OnDisable or
        // OnDestroy hooks get no Awake.
        old->isLoaded_ = false;
        teardownScene(old.get());
    }
    active_ = std::move(next);
    active_->isLoaded_ = true;
    if (building_ == active_.get()) building_ = nullptr;
    // The new scene counts as loaded from here, so the components that waited for it are awoken
    // now. The old scene's memory is released only after that.
    FlushPendingAwakes();
    old.reset();
}

void Engine::MakePersistent(GameObject* root) {
    if (root->scene_ == persistent_.get()) return;
    Scene* from = root->scene_;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](auto& p) { return p.get() == root; });
    // Only roots can move: a child is not in its scene's root list, so the call leaves it where it
    // is.
    if (it == from->roots_.end()) return;
    persistent_->roots_.push_back(std::move(*it));
    from->roots_.erase(it);
    GameObject::structureChanged();
    root->setSceneRecursive(persistent_.get());
}

void Engine::RunQuit() {
    // Collected before any hook runs, so hooks that add or move objects do not disturb the walk
    // over the scenes.
    std::vector<Component*> all;
    for (Scene* s : loadedScenes())
        s->ForEachObject([&](GameObject* o) {
            for (auto& c : o->components_) all.push_back(c.get());
        });
    for (Component* c : all)
        if (c->awoken_ && !c->destroyPending()) c->OnApplicationQuit();
    teardownScene(active_.get());
    teardownScene(persistent_.get());
}

void Engine::forEachLiveComponent(const std::function<void(Component*)>& fn) {
    // References rather than pointers, so a component that goes away during an earlier hook is
    // skipped.
    std::vector<Ref<Component>> all;
    for (Scene* s : loadedScenes())
        s->ForEachObject([&](GameObject* o) {
            for (auto& c : o->components_) all.emplace_back(c.get());
        }, false);
    for (auto& c : all)
        if (c && c->awoken()) fn(c.get());
}

void Engine::SendApplicationPause(bool paused) {
    forEachLiveComponent([&](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    forEachLiveComponent([&](Component* c) { c->OnApplicationFocus(focused); });
}

}  // namespace engine
