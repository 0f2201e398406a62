#pragma once
// The one result type at every boundary (files, SQLite, parsing, devices): success, or a
// failure with a message a player or developer can act on. Result<T> also carries a value.
#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

template <class T = void>
class [[nodiscard]] Result;

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    static Result Ok() { return {}; }
    static Result Fail(std::string why) {
        Result r;
        r._ok = false;
        r._message = std::move(why);
        return r;
    }
    bool ok() const { return _ok; }
    explicit operator bool() const { return _ok; }
    const std::string& message() const { return _message; }

private:
    bool _ok = true;
    std::string _message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : _value(std::move(value)) {}  // NOLINT: a value is a success
    // So is a value that converts to T: a derived step where a base one is due, say. Not a
    // text, though: one converting silently (into a JSON value) is far more likely a message.
    template <class U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, T> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
                 !std::is_same_v<std::remove_cvref_t<U>, Result<void>> && std::is_convertible_v<U &&, T> &&
                 !std::is_convertible_v<U &&, std::string>)
    Result(U&& value) : _value(T(std::forward<U>(value))) {}  // NOLINT: as above
    // Only failures convert: a success of Result<void> has no value to carry.
    Result(Result<void> failure) : _message(failure.message()) {  // NOLINT
        assert(!failure.ok() && "Result<T> made from a success without a value");
    }
    static Result Fail(std::string why) { return Result(Result<void>::Fail(std::move(why))); }
    bool ok() const { return _value.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return _message; }
    T& value() & { return *_value; }
    const T& value() const& { return *_value; }
    T&& value() && { return std::move(*_value); }
    T* operator->() { return &*_value; }
    const T* operator->() const { return &*_value; }
    T& operator*() & { return *_value; }
    const T& operator*() const& { return *_value; }

private:
    std::optional<T> _value;
    std::string _message;
};

}  // namespace engine
