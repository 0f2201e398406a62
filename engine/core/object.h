#pragma once
// Base of everything that lives in a scene (objects and components). Each carries a life token:
// handles (Ref) watch it, so a destroyed object reads as empty instead of dangling.
#include <memory>
#include <string>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    std::weak_ptr<const int> lifeToken() const { return life_; }
    // True once Destroy was called on it (it still exists until the end of the frame).
    bool destroyPending() const { return destroyPending_; }
    // "GameObject 'Name'", "Button on 'Name'": what a debug message calls it.
    virtual std::string DebugName() const;

protected:
    friend class Engine;
    void markDestroyPending() { destroyPending_ = true; }
    void endLife() { life_.reset(); }

private:
    std::shared_ptr<const int> life_;
    int instanceId_;
    bool destroyPending_ = false;
};

// Destroys an object or component at the end of this frame, or `delay` seconds later.
void Destroy(Object* object, float delay = 0.0f);

}  // namespace engine
