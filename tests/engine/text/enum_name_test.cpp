#include "engine/text/enum_name.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
enum class Fill : uint8_t { Ok, Fail, None };
enum class Signed : int { Low, High };
constexpr std::array kFillNames{"ok", "fail", "none"};
constexpr std::array<std::string_view, 2> kSignedNames{"low", "high"};
}  // namespace

// A value outside the table (one cast from a number read somewhere) gets the fallback, never a
// read past the table.
TEST(EnumName, NamesFromTheTableAndTheFallbackOutsideIt) {
    EXPECT_STREQ(engine::EnumName(Fill::Ok, kFillNames), "ok");
    EXPECT_STREQ(engine::EnumName(Fill::None, kFillNames), "none");
    EXPECT_STREQ(engine::EnumName(static_cast<Fill>(3), kFillNames), "?");
    EXPECT_STREQ(engine::EnumName(static_cast<Fill>(255), kFillNames, "none"), "none");
    EXPECT_EQ(engine::EnumName(Signed::High, kSignedNames), "high");
    EXPECT_EQ(engine::EnumName(static_cast<Signed>(-1), kSignedNames, "Unknown"), "Unknown");
    static_assert(engine::EnumName(Fill::Fail, kFillNames)[0] == 'f');
}
