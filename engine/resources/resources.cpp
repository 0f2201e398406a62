/*
 * Maps paths to entries that are either object templates or lazily made audio clips. Registration
 * replaces the entry under a mutex; loading copies out a shared pointer to it, releases the mutex,
 * and only then checks the prefab or makes the clip. Templates hold no object here: the builder
 * lives in the prefab registry under the same path, and Instantiate builds a copy from there.
 */
#include "engine/resources/resources.h"

#include "engine/core/services.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <map>
#include <mutex>

namespace engine {
namespace {
struct Entry {
    Resource::Kind kind;
    Resources::ClipFactory factory;
    // A once_flag can be neither copied nor moved, so entries are held through shared_ptr.
    std::once_flag made;
    std::shared_ptr<AudioClip> clip;
};

struct ResourceRegistry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Entry>> entries;
};
ResourceRegistry& resourceRegistry() { return Services::Get<ResourceRegistry>(); }

std::shared_ptr<Entry> find(const std::string& path) {
    ResourceRegistry& r = resourceRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(path);
    // The returned pointer keeps the entry alive after the lock is released, even if another
    // thread clears or replaces it.
    return it == r.entries.end() ? nullptr : it->second;
}

// Synthesis runs outside the registry lock, once per entry, whichever thread asks first.
const std::shared_ptr<AudioClip>& clipOf(const std::string& path, Entry& e) {
    // Threads asking for the same clip wait here until it is made. A null result counts as made:
    // it is logged once and stays null until the path is registered again. A factory that throws
    // leaves the flag unset, so the next request tries again.
    std::call_once(e.made, [&] {
        e.clip = e.factory ? e.factory() : nullptr;
        if (!e.clip) Log::Errorf("Resources: the clip '{}' could not be made", path);
    });
    return e.clip;
}
}  // namespace

std::string Resource::name() const {
    size_t slash = path_.rfind('/');
    // "Props/SpawnEffect" gives "SpawnEffect"; a path without a slash is returned whole.
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

void Resources::RegisterTemplate(const std::string& path, Prefabs::Builder builder) {
    // The prefab goes in before the entry, so a thread that finds a newly added path also finds
    // its builder.
    Prefabs::Register(path, std::move(builder));
    auto e = std::make_shared<Entry>();
    e->kind = Resource::Kind::Template;
    ResourceRegistry& r = resourceRegistry();
    std::lock_guard lock(r.mutex);
    r.entries[path] = std::move(e);
}

void Resources::RegisterClip(const std::string& path, ClipFactory factory) {
    auto e = std::make_shared<Entry>();
    e->kind = Resource::Kind::Clip;
    e->factory = std::move(factory);
    ResourceRegistry& r = resourceRegistry();
    std::lock_guard lock(r.mutex);
    // The new entry brings its own flag, so the next load runs the new factory. Holders of the old
    // clip keep it.
    r.entries[path] = std::move(e);
}

bool Resources::Has(const std::string& path) { return find(path) != nullptr; }

std::vector<std::string> Resources::Paths() {
    ResourceRegistry& r = resourceRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    // Paths come out in the map's sorted order, not in registration order.
    for (auto& [path, e] : r.entries) out.push_back(path);
    return out;
}

std::shared_ptr<const Resource> Resources::Load(const std::string& path) {
    auto e = find(path);
    if (!e) {
        Log::Warningf("Resources.Load: nothing at '{}'", path);
        return nullptr;
    }
    if (e->kind == Resource::Kind::Template) {
        // The template may have been dropped with the prefab registry (engine tests clear it).
        if (!Prefabs::Has(path)) {
            Log::Warningf("Resources.Load: the template of '{}' is gone", path);
            return nullptr;
        }
        // Each call makes a new Resource, so two loads of one path give different pointers.
        return std::make_shared<Resource>(Resource::Kind::Template, path, path, nullptr);
    }
    // This reference points into the entry, which `e` keeps alive until the function returns.
    const auto& clip = clipOf(path, *e);
    if (!clip) return nullptr;
    return std::make_shared<Resource>(Resource::Kind::Clip, path, "", clip);
}

std::shared_ptr<AudioClip> Resources::LoadClip(const std::string& path) {
    auto e = find(path);
    if (!e) {
        Log::Warningf("Resources.Load: no clip at '{}'", path);
        return nullptr;
    }
    if (e->kind != Resource::Kind::Clip) {
        Log::Warningf("Resources.Load: '{}' is a template, not a clip", path);
        return nullptr;
    }
    return clipOf(path, *e);
}

void Resources::SynthesizeAllClips() {
    // The entries are copied under the lock and made after it is released. The mutex is not
    // recursive, so a factory that itself looked up a resource would otherwise deadlock.
    std::vector<std::pair<std::string, std::shared_ptr<Entry>>> clips;
    {
        ResourceRegistry& r = resourceRegistry();
        std::lock_guard lock(r.mutex);
        for (auto& [path, e] : r.entries)
            if (e->kind == Resource::Kind::Clip) clips.emplace_back(path, e);
    }
    for (auto& [path, e] : clips) clipOf(path, *e);
}

void Resources::Clear() {
    ResourceRegistry& r = resourceRegistry();
    std::lock_guard lock(r.mutex);
    // Drops the entries alone: the builders stay in the prefab registry, and clips already handed
    // out live on with their holders.
    r.entries.clear();
}

GameObject* Instantiate(const Resource* resource, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    if (!resource) {
        Log::Error("Instantiate: the resource is null (it did not load)");
        return nullptr;
    }
    if (resource->kind() != Resource::Kind::Template) {
        Log::Errorf("Instantiate: '{}' is a clip, not a template", resource->path());
        return nullptr;
    }
    // One scope around the build and the renaming, so Awake already sees the final name.
    Engine::ConstructionScope building;
    GameObject* o = Instantiate(resource->templateName(), position, rotation, parent);
    // The prefab call may give null, which is passed on to the caller.
    if (o) o->name = resource->name() + "(Clone)";
    return o;
}

}  // namespace engine
