#pragma once
// Templates ("prefabs"): a builder per template name fills a fresh object with its components
// and children. Instantiate builds one inside a construction scope, so its Awake sees it whole.
#include "engine/core/game_object.h"
#include "engine/math/types.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Prefabs {
public:
    using Builder = std::function<void(GameObject&)>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
    static void Clear();

    // Builds the template's tree without placing it (the clone still gets "(Clone)").
    static GameObject* Build(const std::string& name, Transform* parent);
};

// New object from a template; nullptr (with a log line) for an unknown name.
GameObject* Instantiate(const std::string& templateName, const Vector3& position = {0, 0, 0},
                        const Quaternion& rotation = {1, 0, 0, 0}, Transform* parent = nullptr);
// A copy of a live object: its template is built again (or an empty object made), then the
// transform, name, tag, layer, active flag and each component's documented state are copied.
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

}  // namespace engine
