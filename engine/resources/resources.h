#pragma once
// Assets loaded by path ("CatchAnimals/Animals4", "Props/SpawnEffect", "Sounds/Capture"): each
// path names a factory, since the game makes its models and sounds in code. A template is a
// registered object builder (instantiate it to get a copy); a clip is synthesized on its first
// load and kept. An unknown path loads as null with a log line.
#include "engine/audio/audio_clip.h"
#include "engine/core/prefabs.h"
#include "engine/math/types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// What Resources::Load hands out: a template or a clip, named by its path.
class Resource {
public:
    enum class Kind { Template, Clip };
    Resource(Kind kind, std::string path, std::string templateName, std::shared_ptr<AudioClip> clip)
        : kind_(kind), path_(std::move(path)), templateName_(std::move(templateName)), clip_(std::move(clip)) {}

    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    // The object template behind the path (Template only); "" for a clip.
    const std::string& templateName() const { return templateName_; }
    // The last part of the path, which a copy is named after ("Animals4" gives "Animals4(Clone)").
    std::string name() const;
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

private:
    Kind kind_;
    std::string path_;
    std::string templateName_;
    std::shared_ptr<AudioClip> clip_;
};

class Resources {
public:
    using ClipFactory = std::function<std::shared_ptr<AudioClip>()>;

    // A template at `path`: the builder fills a fresh object (it is also registered as the
    // object template named `path`). Registering a path again replaces it.
    static void RegisterTemplate(const std::string& path, Prefabs::Builder builder);
    // A clip at `path`, made by `factory` on the first load (from any thread) and kept.
    static void RegisterClip(const std::string& path, ClipFactory factory);

    static bool Has(const std::string& path);
    static std::vector<std::string> Paths();

    // The resource at `path`, or null with a log line.
    static std::shared_ptr<const Resource> Load(const std::string& path);
    // The clip at `path`; null with a log line when the path is unknown or holds a template.
    static std::shared_ptr<AudioClip> LoadClip(const std::string& path);
    // Makes every clip not made yet (a worker may call it so first plays do not wait).
    static void SynthesizeAllClips();
    // Forgets every registration and cached clip (tests).
    static void Clear();
};

// A copy of a template resource, named after the resource ("Animals4(Clone)"); null with a
// log line for a null resource or a clip.
GameObject* Instantiate(const Resource* resource, const Vector3& position = {0, 0, 0},
                        const Quaternion& rotation = {1, 0, 0, 0}, Transform* parent = nullptr);
inline GameObject* Instantiate(const std::shared_ptr<const Resource>& resource, const Vector3& position = {0, 0, 0},
                               const Quaternion& rotation = {1, 0, 0, 0}, Transform* parent = nullptr) {
    return Instantiate(resource.get(), position, rotation, parent);
}

}  // namespace engine
