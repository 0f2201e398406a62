/*
 * Keeps one builder per template name and makes objects from templates or from live objects. Build
 * creates the object, notes the template's name on it and lets the builder fill it. Cloning a live
 * object relies on that noted name to get the same components again, then copies their state
 * across.
 */
#include "engine/core/prefabs.h"

#include "engine/core/services.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

#include <map>

namespace engine {
namespace {
struct Builders {
    std::map<std::string, Prefabs::Builder> byName;
};
std::map<std::string, Prefabs::Builder>& prefabRegistry() { return Services::Get<Builders>().byName; }
}  // namespace

// Registering a name again replaces its builder.
void Prefabs::Register(const std::string& name, Builder builder) { prefabRegistry()[name] = std::move(builder); }
bool Prefabs::Has(const std::string& name) { return prefabRegistry().count(name) > 0; }
void Prefabs::Clear() { prefabRegistry().clear(); }

std::vector<std::string> Prefabs::Names() {
    std::vector<std::string> out;
    for (auto& [name, b] : prefabRegistry()) out.push_back(name);
    return out;
}

GameObject* Prefabs::Build(const std::string& name, Transform* parent) {
    auto it = prefabRegistry().find(name);
    if (it == prefabRegistry().end()) return nullptr;
    GameObject* o = GameObject::Create(name + "(Clone)", parent);
    o->templateName_ = name;
    it->second(*o);
    return o;
}

GameObject* Instantiate(const std::string& templateName, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!Prefabs::Has(templateName)) {
        Log::Errorf("Instantiate: no template named '{}'", templateName);
        return nullptr;
    }
    Engine::ConstructionScope building;
    GameObject* o = Prefabs::Build(templateName, parent);
    o->transform()->setPosition(position);
    o->transform()->setRotation(rotation);
    return o;
}

namespace {
// Pairs components by type and order of appearance and copies their state.
void copyComponents(const GameObject& from, GameObject& to) {
    // Marks the targets already taken, so two components of one type pair up in order. From A1, B,
    // A2 into a clone holding A, A, B, the pairs are A1 to index 0, B to 2 and A2 to 1. A source
    // component without a free match is skipped.
    std::vector<bool> used(to.components().size(), false);
    for (auto& src : from.components()) {
        // The caller sets the transform itself, since position and rotation come from its
        // arguments.
        if (dynamic_cast<const Transform*>(src.get())) continue;
        for (size_t i = 0; i < to.components().size(); ++i) {
            Component* dst = to.components()[i].get();
            const Component& srcRef = *src;  // typeid of a named object: no side effects to evaluate
            if (!used[i] && typeid(*dst) == typeid(srcRef)) {
                used[i] = true;
                dst->CopyFieldsFrom(*src);
                break;
            }
        }
    }
}
}  // namespace

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!original) return nullptr;
    Engine::ConstructionScope building;
    GameObject* o = nullptr;
    if (!original->templateName().empty()) o = Prefabs::Build(original->templateName(), parent);
    // Also reached when the template's builder is no longer registered; the bare object then has
    // no counterparts for the original's other components, so their state is not copied.
    if (!o) o = GameObject::Create(original->name + "(Clone)", parent);
    // Replaces the name Build derived from the template: a "Coin" object renamed "Gold" clones as
    // "Gold(Clone)".
    o->name = original->name + "(Clone)";
    o->setTag(original->tag());
    o->layer = original->layer;
    o->transform()->localScale = original->transform()->localScale;
    o->transform()->setPosition(position);
    o->transform()->setRotation(rotation);
    copyComponents(*original, *o);
    // Comes last, so a change of active state finds the fields already copied.
    o->SetActive(original->activeSelf());
    return o;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    return Instantiate(original, original->transform()->position(), original->transform()->rotation(), parent);
}

}  // namespace engine
