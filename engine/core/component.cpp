/*
 * Forwards a component's name, tag and active state to the object that owns it, and passes
 * enabling and coroutine starts on to the engine and the scheduler. The forwarding calls
 * dereference gameObject_ directly, so they need a component that is already attached; DebugName
 * is the one that tests for null first.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_->CompareTag(t); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

// The flag changes before the engine is told, so isActiveAndEnabled already gives the new value
// inside OnEnable or OnDisable.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Engine::Get().OnComponentEnabled(this, on);
}

CoroutineHandle Component::StartCoroutine(Coroutine coroutine) {
    if (!gameObject_->activeInHierarchy()) {
        Log::Warningf("Coroutine couldn't be started because the game object '{}' is inactive", gameObject_->name);
        return {};
    }
    return Scheduler::Get().StartCoroutine(this, std::move(coroutine));
}

std::string Component::DebugName() const {
    return gameObject_ ? TypeName() + " on '" + gameObject_->name + "'" : TypeName();
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : mangled;
    // Drop namespaces (and template arguments keep theirs: rare for components).
    auto cut = full.rfind("::", full.find('<'));
    return cut == std::string::npos ? full : full.substr(cut + 2);
}

}  // namespace engine
