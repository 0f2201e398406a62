#pragma once
// One field list per component. A component names its fields once, in
//
//     void VisitFields(engine::FieldVisitor& v) const override {
//         v.Field("CDTime", CDTime);                      // dumped and copied
//         v.Field("markerType", markerType, KindName);    // dumped as KindName(markerType), copied
//         v.FieldIf(depth != 0, "depth", depth);          // dumped while depth != 0, always copied
//         v.Show("isPlaying", isPlaying());               // dumped only: derived, or runtime state
//         v.ShowIf(target_ != nullptr, "target", ...);    // dumped only, and only while it holds
//         v.Keep(activeTexture);                          // copied only: no text form
//     }
//
// and every walk over fields reads that list: `dump scene` writes the dumped ones in the list's
// order (WriteFields, engine/script/field_writer.h), and a clone made by Instantiate takes the
// copied ones from its original (CopyFieldsFrom). A subclass calls its base's list where the
// base's fields belong in its line.
//
// What goes where:
// - Field: a plain member a clone keeps, shown as it is (or through a function).
// - Show: what the component works out or the frame sets (counts, visibility, play state), and
//   anything that points at other objects; a clone gets those from its own builder and frames.
// - Keep: state a clone keeps that has no text form (materials, clips, settings structs).
//   `Keep(field, *this, &C::adopt)` hands the original's value to a setter instead of assigning.
// - Refs and pointers into the object's own tree are never copied (the template builds the
//   clone's own); dump their names with Show.
//
// The list runs straight: no `if` around an entry (conditions go in FieldIf / ShowIf), so it
// walks the same on every object of one type and a copy pairs each field with its original (a
// list that does not is named in the log). The values of FieldIf / ShowIf are worked out even
// when hidden, so guard what needs the condition: `ShowIf(p != nullptr, "p", p ? p->name : "")`.
// It is const so that a dump cannot change anything; only the copy writes, through Keep.
#include "engine/math/types.h"

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>

namespace engine {

// A dumped value, in the few forms a dump line has.
using FieldValue = std::variant<long long, float, bool, std::string_view, Vector3>;

template <typename T>
concept DumpableValue = std::same_as<T, bool> || (std::integral<T> && !std::same_as<T, char>) ||
                        std::floating_point<T> || std::convertible_to<const T&, std::string_view> ||
                        std::same_as<T, Vector3>;

template <DumpableValue T>
FieldValue ToFieldValue(const T& v) {
    if constexpr (std::same_as<T, bool>) return v;
    else if constexpr (std::integral<T>) return static_cast<long long>(v);
    else if constexpr (std::floating_point<T>) return static_cast<float>(v);
    else if constexpr (std::same_as<T, Vector3>) return v;
    else return std::string_view(v);
}

class FieldVisitor {
public:
    // Dumped and copied.
    template <DumpableValue T>
    void Field(std::string_view name, const T& field) {
        if (dumps_) show(name, ToFieldValue(field));
        Keep(field);
    }
    // Dumped as `toText(field)`, copied as it is.
    template <typename T, std::invocable<const T&> F>
    void Field(std::string_view name, const T& field, F toText) {
        if (dumps_) show(name, ToFieldValue(toText(field)));
        Keep(field);
    }
    // Dumped only while `shown`; copied always.
    template <DumpableValue T>
    void FieldIf(bool shown, std::string_view name, const T& field) {
        if (dumps_ && shown) show(name, ToFieldValue(field));
        Keep(field);
    }
    // Dumped only.
    template <DumpableValue T>
    void Show(std::string_view name, const T& value) {
        if (dumps_) show(name, ToFieldValue(value));
    }
    template <DumpableValue T>
    void ShowIf(bool shown, std::string_view name, const T& value) {
        if (dumps_ && shown) show(name, ToFieldValue(value));
    }
    // Copied only.
    template <typename T>
        requires std::is_copy_assignable_v<T>
    void Keep(const T& field) {
        if (!copies_) return;
        keep(&field, typeid(T), [](void* to, const void* from, const void*) {
            *static_cast<T*>(to) = *static_cast<const T*>(from);
        }, nullptr);
    }
    // Copied by handing the original's value to `adopt` (a setter with effects beyond the field).
    template <typename C, typename T>
    void Keep(const T& field, const C& self, void (C::*adopt)(const T&)) {
        if (!copies_) return;
        struct Target {
            C* self;
            void (C::*adopt)(const T&);
        };
        // The list is const for the dump's sake; the object being copied into is not.
        const Target target{const_cast<C*>(&self), adopt};
        keep(&field, typeid(T), [](void*, const void* from, const void* t) {
            const auto* tg = static_cast<const Target*>(t);
            (tg->self->*tg->adopt)(*static_cast<const T*>(from));
        }, &target);
    }

    bool dumps() const { return dumps_; }
    bool copies() const { return copies_; }

protected:
    // Copies `from` into `to`; `target` is what the entry handed in (a setter and its object).
    using Assign = void (*)(void* to, const void* from, const void* target);
    enum class Walk { Dump, Copy };
    explicit FieldVisitor(Walk walk) : dumps_(walk == Walk::Dump), copies_(walk == Walk::Copy) {}
    virtual ~FieldVisitor() = default;
    virtual void show(std::string_view, const FieldValue&) {}
    virtual void keep(const void* /*field*/, const std::type_info&, Assign, const void* /*target*/) {}

private:
    bool dumps_, copies_;
};

}  // namespace engine
