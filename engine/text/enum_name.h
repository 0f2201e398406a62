#pragma once
// Enum to name, one way: a table of names in the enum's order, read through EnumName, which
// answers `fallback` for a value the table does not hold (one cast from a number, say).
//
//     constexpr std::array kFillNames{"ok", "fail", "none"};
//     const char* AdFillName(AdFill fill) { return engine::EnumName(fill, kFillNames); }
#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace engine {

template <class E, class T, std::size_t N>
    requires std::is_enum_v<E>
constexpr T EnumName(E value, const std::array<T, N>& names, std::type_identity_t<T> fallback = "?") {
    using U = std::underlying_type_t<E>;
    const U i = static_cast<U>(value);
    if constexpr (std::is_signed_v<U>)
        if (i < 0) return fallback;
    return static_cast<std::size_t>(i) < N ? names[static_cast<std::size_t>(i)] : fallback;
}

}  // namespace engine
