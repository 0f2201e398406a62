/*
 * Walks UTF-8 bytes to check them and to turn code point positions into byte offsets. Valid
 * decodes each sequence in full, while Length and ByteOffset only tell continuation bytes from the
 * rest, so their results count code points only in well-formed text. Prefix and Slice cut at the
 * offsets ByteOffset returns, so in such text a cut never splits a character.
 */
#include "engine/ui/utf8.h"

namespace engine::utf8 {
namespace {
// Length of the sequence starting at `s[i]`, or 0 when it is malformed.
size_t sequenceLength(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t n;
    unsigned cp;
    if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // The smallest code point each length may carry, indexed by length: C0 AF decodes to 0x2F,
    // below 0x80, so it is refused as overlong.
    static constexpr unsigned minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
}  // namespace

bool Valid(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n = sequenceLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

size_t Length(std::string_view s) {
    size_t count = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

size_t ByteOffset(std::string_view s, size_t index) {
    size_t i = 0;
    for (size_t seen = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == index) return i;
            ++seen;
        }
    }
    return s.size();
}

std::string Prefix(std::string_view s, size_t count) { return std::string(s.substr(0, ByteOffset(s, count))); }

std::string Slice(std::string_view s, size_t from, size_t to) {
    if (to <= from) return {};
    size_t a = ByteOffset(s, from), b = ByteOffset(s, to);
    return std::string(s.substr(a, b - a));
}

}  // namespace engine::utf8
