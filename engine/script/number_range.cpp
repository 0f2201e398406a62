/*
 * Turns text into a range-checked number, or into a message naming the text and the permitted
 * range. The ParseNumber overloads share one template built on std::from_chars, which ignores the
 * locale; it tests syntax first, then overflow, finiteness and the bounds. Range descriptions and
 * errors go through one formatter, so a range reads the same everywhere.
 */
#include "engine/script/number_range.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace engine {
namespace {
template <class T>
std::string describe(const NumberRange<T>& r) {
    std::string s = fmt::format("{}..{}", r.min, r.max);
    // The unit is read without a null check: a range without one needs "", not nullptr.
    if (r.unit[0]) s += fmt::format(" {}", r.unit);
    return s;
}

template <class T>
Result<T> parse(std::string_view text, const NumberRange<T>& range, bool real) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    T value{};
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>) r = std::from_chars(begin, end, value, std::chars_format::general);
    else r = std::from_chars(begin, end, value);
    // The pointer test refuses trailing text: "12abc" reads as 12 but stops at 'a'. Leading spaces
    // and '+' fail too, as from_chars skips neither. An overflowing number passes this test if its
    // digits reach the end, and gets the range message below.
    if (r.ec == std::errc::invalid_argument || r.ptr != end || text.empty()) {
        return Result<T>::Fail(fmt::format("'{}' is not {} ({})", text, real ? "a number" : "a whole number",
                                           describe(range)));
    }
    // Too large for the type, or a non-finite value spelled out ("inf", "nan"): both outside.
    if (r.ec == std::errc::result_out_of_range) return Result<T>::Fail(RangeError(text, range));
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return Result<T>::Fail(RangeError(text, range));
    }
    if (!InRange(value, range)) return Result<T>::Fail(RangeError(text, range));
    return value;
}
}  // namespace

std::string DescribeRange(const NumberRange<double>& r) { return describe(r); }
std::string DescribeRange(const NumberRange<int64_t>& r) { return describe(r); }
std::string DescribeRange(const NumberRange<uint64_t>& r) { return describe(r); }

std::string RangeError(std::string_view shown, const NumberRange<double>& r) {
    return fmt::format("{} is outside the range {}", shown, describe(r));
}
std::string RangeError(std::string_view shown, const NumberRange<int64_t>& r) {
    return fmt::format("{} is outside the range {}", shown, describe(r));
}
std::string RangeError(std::string_view shown, const NumberRange<uint64_t>& r) {
    return fmt::format("{} is outside the range {}", shown, describe(r));
}

Result<double> ParseNumber(std::string_view text, const NumberRange<double>& range) { return parse(text, range, true); }
Result<int64_t> ParseNumber(std::string_view text, const NumberRange<int64_t>& range) { return parse(text, range, false); }
Result<uint64_t> ParseNumber(std::string_view text, const NumberRange<uint64_t>& range) {
    // from_chars would read "-1" as invalid; say it is outside instead, as for other ranges.
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0123456789", 1) == std::string_view::npos)
        return Result<uint64_t>::Fail(RangeError(text, range));
    // A lone "-" or "-5x" also arrives here and is reported as not a whole number.
    return parse(text, range, false);
}

}  // namespace engine
