// Bounded numbers: every number read from outside is whole, finite and in its range, and a
// refusal names the value and the range.
#include "engine/script/number_range.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(NumberRange, RealsAreReadWholeAndKeptInRange) {
    // The message is looked for as a substring, so some rows give the full refusal and others only
    // its start. Both ends, 0 and 86400, are accepted, and a refused number is quoted as it was
    // typed.
    struct Case {
        const char* text;
        bool ok;
        double value;
        const char* message;
    } cases[] = {
        {"2.5", true, 2.5, ""},
        {"0", true, 0, ""},
        {"86400", true, 86400, ""},
        {"1e3", true, 1000, ""},
        {"86400.01", false, 0, "86400.01 is outside the range 0..86400 seconds"},
        {"-1", false, 0, "-1 is outside the range 0..86400 seconds"},
        {"1e300", false, 0, "1e300 is outside the range 0..86400 seconds"},
        {"1e400", false, 0, "1e400 is outside the range 0..86400 seconds"},  // beyond a double
        {"nan", false, 0, "nan is outside the range"},
        {"inf", false, 0, "inf is outside the range"},
        {"", false, 0, "'' is not a number (0..86400 seconds)"},
        {"2s", false, 0, "'2s' is not a number"},
        {" 2", false, 0, "' 2' is not a number"},
        {"0x10", false, 0, "'0x10' is not a number"},
    };
    for (const auto& c : cases) {
        auto r = ParseNumber(c.text, ranges::kScriptSeconds);
        // Asserted, not expected: the lines below read either the value or the message, depending
        // on which one is there.
        ASSERT_EQ(r.ok(), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(*r, c.value) << c.text;
        else EXPECT_NE(r.message().find(c.message), std::string::npos) << c.text << ": " << r.message();
    }
}

TEST(NumberRange, IntegersRefuseFractionsAndOverflow) {
    // 253402300799 passes and the next number up does not, so the upper end is inclusive.
    // 9223372036854775807 fits in int64 and fails on range alone, while the twenty-digit row does
    // not fit at all. "1.5" and "1e3" are refused because an integer must be plain digits.
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"0", true, 0},
        {"253402300799", true, 253402300799},
        {"-1", false, 0},
        {"253402300800", false, 0},
        {"9223372036854775807", false, 0},
        {"99999999999999999999", false, 0},  // beyond int64
        {"1.5", false, 0},
        {"1e3", false, 0},
    };
    for (const auto& c : cases) {
        auto r = ParseNumber(c.text, ranges::kEpochSeconds);
        ASSERT_EQ(r.ok(), c.ok) << c.text << ": " << r.message();
        if (c.ok) EXPECT_EQ(*r, c.value);
        else EXPECT_NE(r.message().find(c.text), std::string::npos) << r.message();
    }
    // A value too large for 32 bits must be refused as typed, not cut down to something that
    // happens to lie in range.
    EXPECT_EQ(ParseNumber("99999999999", ranges::kScriptFrames).message(),
              "99999999999 is outside the range 0..5184000 frames");
}

TEST(NumberRange, SeedsTakeTheWholeUnsignedRange) {
    // 2^64-1, the largest unsigned 64-bit value, is still a seed; 2^64, tested below, is one too
    // many.
    EXPECT_EQ(*ParseNumber("18446744073709551615", ranges::kSeed), UINT64_MAX);
    EXPECT_EQ(*ParseNumber("0", ranges::kSeed), 0u);
    EXPECT_EQ(ParseNumber("18446744073709551616", ranges::kSeed).message(),
              "18446744073709551616 is outside the range 0..18446744073709551615");
    // Must not wrap round to 2^64-1, as the C library's unsigned parsing would let it.
    EXPECT_EQ(ParseNumber("-1", ranges::kSeed).message(), "-1 is outside the range 0..18446744073709551615");
    // A minus sign alone does not make a number: this is refused too, though the wording is left
    // open.
    EXPECT_FALSE(ParseNumber("-x", ranges::kSeed).ok());
}

}  // namespace
}  // namespace engine
