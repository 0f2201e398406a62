#pragma once
// UTF-8 helpers for text input: limits and carets count characters (code points), not bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool Valid(std::string_view s);
// Code points in a valid string.
size_t Length(std::string_view s);
// Byte offset of code point `index` (clamped to the end).
size_t ByteOffset(std::string_view s, size_t index);
// The first `count` code points.
std::string Prefix(std::string_view s, size_t count);
// Code points [from, to).
std::string Slice(std::string_view s, size_t from, size_t to);

}  // namespace engine::utf8
