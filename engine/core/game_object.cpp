/*
 * Builds the tree of scene objects and keeps three things in step with it: each object's effective
 * active flag, its scene's tag index and the global structure version. Parents own their children
 * and scenes own the roots, so creating an object hands it to one of them and returns a plain
 * pointer. Changes to components and activity are passed on to the engine. Searches by name walk
 * the active objects, while searches by tag read the scenes' indexes and filter out what such a
 * walk would not reach.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {}
GameObject::~GameObject() {
    // Children first, then components (the Transform last).
    children_.clear();
    while (!components_.empty()) components_.pop_back();
    // The index holds plain pointers, so the object has to leave it before its memory goes. After
    // unindexTags the flag is false and the scene is not touched here.
    if (tagIndexed_) scene_->tags_.Remove(this, tag_);
    structureChanged();
}

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    // Removal is keyed by the old tag, so it comes before tag_ is overwritten.
    if (tagIndexed_) scene_->tags_.Remove(this, tag_);
    tag_ = std::move(t);
    // Objects with the default tag stay out of the index, which is why searches for that tag walk
    // the scenes instead.
    tagIndexed_ = tag_ != TagIndex::kUntagged;
    if (tagIndexed_) scene_->tags_.Add(this);
}

void GameObject::unindexTags() {
    if (tagIndexed_) scene_->tags_.Remove(this, tag_);
    tagIndexed_ = false;
    for (auto& c : children_) c->unindexTags();
}

bool GameObject::holdsTagged() const {
    if (tagIndexed_) return true;
    for (auto& c : children_)
        if (c->holdsTagged()) return true;
    return false;
}

bool GameObject::reachedByActiveWalk() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeInHierarchy_) return false;
    return true;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& e = Engine::Get();
    Scene* scene = parent ? parent->gameObject()->scene_ : e.targetScene();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject* o = owned.get();
    if (parent) {
        o->parent_ = parent->gameObject();
        o->parent_->children_.push_back(std::move(owned));
    } else {
        scene->roots_.push_back(std::move(owned));
    }
    // The parent link and this flag are set before the first component is attached, so the engine
    // is told of it on an object already placed in the tree.
    o->activeInHierarchy_ = o->parent_ ? o->parent_->activeInHierarchy_ : true;
    // Being attached first puts the Transform at the front of components_, and the destructor,
    // popping from the back, destroys it last.
    o->transform_ = o->AddComponent<Transform>();
    return o;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    structureChanged();
    Engine::Get().OnComponentAttached(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    updateActiveInHierarchy();
}

void GameObject::updateActiveInHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // An unchanged result ends the walk: a child switched off itself stays inactive when its
    // parent turns on, and nothing below it is visited.
    if (now == activeInHierarchy_) return;
    // Stored before the recursion because the children compute their own value from it.
    activeInHierarchy_ = now;
    Engine& e = Engine::Get();
    if (now) {
        e.OnActivated(this);
        // Activation goes parent first, deactivation children first. Indexing with a fresh size()
        // stays valid if children_ grows during the calls.
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy();
    } else {
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy();
        e.OnDeactivated(this);
    }
}

void GameObject::setSceneRecursive(Scene* s) {
    if (tagIndexed_ && s != scene_) {
        // Needs the old scene_, so it runs before the assignment below.
        scene_->tags_.Remove(this, tag_);
        // Where the subtree lands in the other scene is worked out on the next search.
        s->tags_.Reordered();
        s->tags_.Add(this);
    }
    scene_ = s;
    for (auto& c : children_) c->setSceneRecursive(s);
}

std::string GameObject::path() const {
    std::string p = name;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

namespace {
// Does `o` end the path `parts` (its ancestors matching the earlier parts, in order)?
bool matchesPath(const GameObject* o, const std::vector<std::string_view>& parts, bool rooted) {
    const GameObject* cur = o;
    // Compares from the last part upwards: for "A/B" the object must be named B and its parent A.
    // A rooted path also requires that A has no parent.
    for (size_t i = parts.size(); i-- > 0;) {
        if (!cur || cur->name != parts[i]) return false;
        cur = cur->parentObject();
    }
    return !rooted || cur == nullptr;
}

std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // With <=, a trailing slash yields a last empty part: "A/" gives "A" and "". The parts are
    // views into `path`, whose text must outlive them.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}
}  // namespace

GameObject* GameObject::Find(std::string_view path) {
    bool rooted = !path.empty() && path.front() == '/';
    if (rooted) path.remove_prefix(1);
    if (path.empty()) return nullptr;
    auto parts = splitPath(path);
    GameObject* found = nullptr;
    ForEachObject([&](GameObject* o) {
        // The walk is not cut short, so `found` guards the first match in hierarchy order.
        if (!found && o->name == parts.back() && matchesPath(o, parts, rooted)) found = o;
    }, false);
    if (!found && parts.size() > 1 && !rooted) {
        // Names may contain '/': try the whole text as one name.
        ForEachObject([&](GameObject* o) {
            if (!found && o->name == path) found = o;
        }, false);
    }
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    if (tag == TagIndex::kUntagged) {
        ForEachObject([&](GameObject* o) {
            if (!found && o->tag_ == tag) found = o;
        }, false);
        return found;
    }
    for (Scene* s : Scene::LoadedScenes())
        if (const auto* tagged = s->tags_.Tagged(*s, tag))
            for (GameObject* o : *tagged)
                if (o->reachedByActiveWalk()) return o;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (tag == TagIndex::kUntagged) {
        ForEachObject([&](GameObject* o) {
            if (o->tag_ == tag) out.push_back(o);
        }, false);
        return out;
    }
    for (Scene* s : Scene::LoadedScenes())
        if (const auto* tagged = s->tags_.Tagged(*s, tag))
            for (GameObject* o : *tagged)
                if (o->reachedByActiveWalk()) out.push_back(o);
    return out;
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parentObject()) root = root->parentObject();
    Engine::Get().MakePersistent(root);
}

void Destroy(Object* object, float delay) { Engine::Get().QueueDestroy(object, delay); }

}  // namespace engine
