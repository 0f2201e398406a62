/*
 * Keeps a list of objects per tag in hierarchy order, repairing that order only when needed. While
 * the order holds, Add puts an object in its place; once Reordered has been called, Add just
 * appends, and the next Tagged call rebuilds every list from the scene. After Close, calls change
 * nothing and find nothing.
 */
#include "engine/core/tag_index.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

#include <algorithm>

namespace engine {
namespace {
// `a` comes before `b` in a depth-first walk of their scene (both are in its tree).
bool comesFirstInWalk(const GameObject* a, const GameObject* b) {
    if (a == b) return false;
    std::vector<const GameObject*> ca, cb;  // from the root down
    for (const GameObject* p = a; p; p = p->parentObject()) ca.push_back(p);
    for (const GameObject* p = b; p; p = p->parentObject()) cb.push_back(p);
    std::reverse(ca.begin(), ca.end());
    std::reverse(cb.begin(), cb.end());
    // Skips the shared ancestors; the first difference decides. For paths R, X, P and R, Y, i
    // stops at 1 and the children of R are searched for X or Y. At 0 the roots themselves differ.
    size_t i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
    if (i == ca.size()) return true;   // a holds b
    if (i == cb.size()) return false;  // b holds a
    const auto& siblings = i == 0 ? a->scene()->roots() : ca[i - 1]->children();
    for (const auto& s : siblings) {
        if (s.get() == ca[i]) return true;
        if (s.get() == cb[i]) return false;
    }
    return false;
}
}  // namespace

void TagIndex::Add(GameObject* o) {
    if (closed_) return;
    auto it = byTag_.find(o->tag());
    if (it == byTag_.end()) it = byTag_.emplace(o->tag(), std::vector<GameObject*>{}).first;
    std::vector<GameObject*>& list = it->second;
    // Most objects are tagged as they are built, after everything already listed.
    if (!ordered_ || list.empty() || comesFirstInWalk(list.back(), o)) {
        list.push_back(o);
        return;
    }
    // The binary search needs a sorted list, which holds here because ordered_ is true.
    list.insert(std::upper_bound(list.begin(), list.end(), o, comesFirstInWalk), o);
}

void TagIndex::Remove(GameObject* o, std::string_view tag) {
    if (closed_) return;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return;
    auto& list = it->second;
    if (auto at = std::find(list.begin(), list.end(), o); at != list.end()) list.erase(at);
}

const std::vector<GameObject*>* TagIndex::Tagged(const Scene& scene, std::string_view tag) {
    if (closed_) return nullptr;
    if (!ordered_) reorder(scene);
    auto it = byTag_.find(tag);
    // Points into the live list, so a later Add, Remove or reorder changes what the caller sees.
    return it == byTag_.end() || it->second.empty() ? nullptr : &it->second;
}

void TagIndex::reorder(const Scene& scene) {
    // Emptied lists keep their keys, which is why Tagged also checks for an empty list.
    for (auto& [tag, list] : byTag_) list.clear();
    scene.ForEachObject([&](GameObject* o) {
        if (o->tag() != kUntagged) byTag_[o->tag()].push_back(o);
    });
    ordered_ = true;
}

void TagIndex::Close() {
    closed_ = true;
    byTag_.clear();
}

}  // namespace engine
