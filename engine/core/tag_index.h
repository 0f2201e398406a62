#pragma once
// The objects of one scene by tag, each list in hierarchy order (depth first, as a walk of the
// scene meets them), so that a search by tag reads one short list instead of every object.
// "Untagged", nearly every object, is not kept. An object is listed while it is part of its
// scene's tree: from the setTag that gives it a tag until it leaves the tree (destroyed, moved to
// another scene, its scene freed).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Scene;

class TagIndex {
public:
    static constexpr std::string_view kUntagged = "Untagged";

    // `o` (in the scene's tree, with a tag other than "Untagged") goes in at its place.
    void Add(GameObject* o);
    void Remove(GameObject* o, std::string_view tag);
    // A subtree moved or siblings changed places: the order is worked out again when next read.
    void Reordered() { ordered_ = false; }
    // The objects tagged `tag` in `scene` (active or not), in hierarchy order; null if none.
    const std::vector<GameObject*>* Tagged(const Scene& scene, std::string_view tag);
    // The scene is being freed: nothing is kept or removed any more.
    void Close();

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void reorder(const Scene& scene);

    std::unordered_map<std::string, std::vector<GameObject*>, Hash, std::equal_to<>> byTag_;
    bool ordered_ = true;
    bool closed_ = false;
};

}  // namespace engine
