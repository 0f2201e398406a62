#pragma once
// Numbers read from outside (options, scripts, data sets) and the range each kind may take.
// ParseNumber reads the whole text as one number and refuses anything else: a word, an
// overflow, NaN, infinity, or a value outside the range. The message names the value and the
// range; callers put the option name or FILE:LINE in front.
#include "engine/core/result.h"
#include "engine/time/wall_clock.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

template <class T>
struct NumberRange {
    T min;
    T max;
    const char* unit;  // "seconds", "frames", ... ("" when the number has none)
};

// The ranges, one per kind of number. Long waits are capped at a simulated day so that a typo
// cannot make a scripted run last for months.
namespace ranges {
inline constexpr NumberRange<double> kScriptSeconds{0, 86400, "seconds"};
inline constexpr NumberRange<int64_t> kScriptFrames{0, 86400 * 60, "frames"};
// Wall-clock instants the calendar code can name (1970 to the end of year 9999).
inline constexpr NumberRange<int64_t> kEpochSeconds{WallClock::kEarliestEpoch, WallClock::kLatestEpoch, "epoch seconds"};
inline constexpr NumberRange<double> kScreenPixels{-100000, 100000, "pixels"};
inline constexpr NumberRange<double> kLatitude{-90, 90, "degrees"};
inline constexpr NumberRange<double> kLongitude{-180, 180, "degrees"};
inline constexpr NumberRange<double> kAccuracyMetres{0, 100000, "metres"};
inline constexpr NumberRange<double> kDegrees{-3600, 3600, "degrees"};
inline constexpr NumberRange<double> kAccuracyDegrees{0, 360, "degrees"};
// Gyroscope readings: rad/s, g or Euler degrees.
inline constexpr NumberRange<double> kSensorValue{-3600, 3600, ""};
inline constexpr NumberRange<uint64_t> kSeed{0, std::numeric_limits<uint64_t>::max(), ""};
inline constexpr NumberRange<double> kDpi{1, 2000, "dots per inch"};
inline constexpr NumberRange<int64_t> kRunFrames{0, 1'000'000'000, "frames"};
inline constexpr NumberRange<int64_t> kWindowSide{16, 16384, "pixels"};
// The data set's numbers: the store keeps 32-bit integers and 32-bit floats.
inline constexpr NumberRange<int64_t> kInt32{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), ""};
inline constexpr NumberRange<double> kFloat32{-std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), ""};
}  // namespace ranges

// "0..86400 seconds"
std::string DescribeRange(const NumberRange<double>& r);
std::string DescribeRange(const NumberRange<int64_t>& r);
std::string DescribeRange(const NumberRange<uint64_t>& r);

// Reads all of `text` as a number in range. Integers take decimal digits with an optional
// leading '-'; reals also take a fraction and an exponent.
Result<double> ParseNumber(std::string_view text, const NumberRange<double>& range);
Result<int64_t> ParseNumber(std::string_view text, const NumberRange<int64_t>& range);
Result<uint64_t> ParseNumber(std::string_view text, const NumberRange<uint64_t>& range);

// For numbers that arrive already read (JSON, a CLI flag): "SHOWN is outside the range ...".
template <class T>
bool InRange(T v, const NumberRange<T>& r) { return v >= r.min && v <= r.max; }  // false for NaN
std::string RangeError(std::string_view shown, const NumberRange<double>& range);
std::string RangeError(std::string_view shown, const NumberRange<int64_t>& range);
std::string RangeError(std::string_view shown, const NumberRange<uint64_t>& range);

}  // namespace engine
