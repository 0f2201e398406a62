#pragma once
// A liveness-checked handle: reads as empty once its object is destroyed. Turning it into a
// raw pointer is explicit (`get()`), so the check is never dropped unseen; in debug builds `->`
// and `*` on a destroyed target stop with the name of the object instead of crashing mutely.
#include "engine/core/object.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

namespace detail {
// Logs which object a handle named and aborts (debug builds).
[[noreturn]] void ReportDeadRef(const std::string& what);
}  // namespace detail

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (!object) return;
        life_ = static_cast<const Object*>(object)->lifeToken();
#ifndef NDEBUG
        what_ = static_cast<const Object*>(object)->DebugName();
#endif
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    explicit operator bool() const { return get() != nullptr; }
    explicit operator T*() const { return get(); }

    template <typename U>
    bool operator==(const Ref<U>& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* checked() const {
#ifndef NDEBUG
        if (ptr_ && life_.expired()) detail::ReportDeadRef(what_);
#endif
        return get();
    }
    T* ptr_ = nullptr;
    std::weak_ptr<const int> life_;
#ifndef NDEBUG
    std::string what_;  // the target as it was when the handle was taken
#endif
};

}  // namespace engine
