/*
 * Pins the numbers that seeding, hashing and the clock give, so that a change in any of them fails
 * here. Random and WallClock are called statically and keep their state between calls, so a test
 * that expects exact draws first calls InitState and then draws in a fixed order. Pcg32 objects
 * carry their own sequence instead. The clock tests set a manual time or a time zone and put back
 * the real clock or UTC at the end.
 */
#include "engine/random/hash.h"
#include "engine/random/random.h"
#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace engine;

TEST(Random, RangeBounds) {
    Random::InitState(7);
    std::set<int> ints;
    // The two start the wrong way round so that draws between 0 and 1 pull each to its true
    // extreme.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        int r = Random::Range(3, 7);
        ASSERT_GE(r, 3);
        ASSERT_LT(r, 7) << "the integer maximum is exclusive";
        ints.insert(r);
        float v = Random::value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float fr = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(fr, -2.0f);
        ASSERT_LE(fr, 2.0f);
    }
    // The range 3 to 7 can give 3, 4, 5 and 6, so a size of four means each came up at least once.
    EXPECT_EQ(ints.size(), 4u);
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    // This span is 2^32 - 1 wide, more than an int can hold.
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
    for (int i = 0; i < 1000; ++i) {
        auto c = Random::insideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
        auto s = Random::onUnitSphere();
        ASSERT_NEAR(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 1.0f, 1e-5);
    }
}

TEST(Random, SameSeedSameDraws) {
    Random::InitState(42);
    int a[5];
    for (int& v : a) v = Random::Range(0, 1000000);
    Random::InitState(42);
    for (int v : a) EXPECT_EQ(Random::Range(0, 1000000), v);
}

// Seeded draws are part of what the game keeps (towns, reward boxes, the run's cats): these are
// the numbers each seeding gave before the generators became one type, and must stay.
TEST(Random, EachSeedingDrawsTheNumbersItAlwaysDrew) {
    struct Case {
        const char* seeding;
        engine::Pcg32 rng;
        uint32_t first[4];
    };
    const Case cases[] = {
        {"unseeded", engine::Pcg32{}, {355248013u, 41705475u, 3406281715u, 4186697710u}},
        {"the run's seed 42", engine::Pcg32::FromSeed(42), {3413346080u, 3508673569u, 3540666473u, 2418394718u}},
        {"a town block's hash", engine::Pcg32::FromHash(0xc32c3c6123bc80c0ull),
         {1029640771u, 3215336036u, 2587862911u, 2595124341u}},
    };
    // Each case is taken by copy because NextUInt advances the generator and the table is const.
    for (auto c : cases)
        for (uint32_t want : c.first) EXPECT_EQ(c.rng.NextUInt(), want) << c.seeding;

    Random::InitState(42);
    // These are the raw draws of seed 42 in the table above, modulo 1000: 3413346080 leaves 80 and
    // 3508673569 leaves 569.
    for (int want : {80, 569, 473, 718}) EXPECT_EQ(Random::Range(0, 1000), want);
    Random::InitState(7);
    EXPECT_EQ(Random::value(), 0.0458607711f);
    EXPECT_EQ(Random::Range(-2.0f, 2.0f), -1.47924304f);

    // A reward box's tile (8529, 5746) at zoom 14: its seed and its first draw.
    const uint64_t tile = engine::Mix64(((uint64_t{8529} << 32) ^ 5746u) ^ 14 * engine::kGoldenGamma);
    // The product binds before the xor and wraps modulo 2^64, while the first coordinate fills the
    // upper 32 bits and the second the lower.
    EXPECT_EQ(tile, 0x2f882768a05ba38dull);
    EXPECT_EQ(engine::Pcg32::FromSeed(tile).Range(0, 4), 1);
    // A town block: a plain remainder, then 32 bits over 2^32.
    auto block = engine::Pcg32::FromHash(12345);
    EXPECT_EQ(block.NextUInt() % 100, 90u);
    // This is the generator's second draw, about 0.0216 of the full span, so swapping it with the
    // check above would break both.
    EXPECT_EQ(10 + 8 * (block.NextUInt() / 4294967296.0), 10.172658191993833);

    // A local generator leaves the game's sequence where it was.
    Random::InitState(42);
    auto aside = engine::Pcg32::FromSeed(99);
    (void)aside.Range(0, 10);
    // Seed 42's first number is still next.
    EXPECT_EQ(Random::NextUInt(), 3413346080u);
}

TEST(Random, TheHashesGiveTheValuesStoredAndSeededFromThem) {
    // A town's splitmix64 step of 0 and 1.
    EXPECT_EQ(engine::Mix64(0 + engine::kGoldenGamma), 0xe220a8397b1dcdafull);
    EXPECT_EQ(engine::Mix64(1 + engine::kGoldenGamma), 0x910a2dec89025cc1ull);
    // The tile index's checks and file names.
    EXPECT_EQ(engine::Fnv1a(""), engine::kFnv1aBasis);
    EXPECT_EQ(engine::Fnv1a("purrsuit"), 0x28f9360d05ccfb4full);
    // The second argument is the hash so far.
    EXPECT_EQ(engine::Fnv1a("suit", engine::Fnv1a("purr")), engine::Fnv1a("purrsuit")) << "fed in pieces";
    static_assert(engine::Fnv1a("purrsuit") == 0x28f9360d05ccfb4full);
}

TEST(WallClock, Epoch32WrapsAndManualTimeAdvancesInTicks) {
    struct Case {
        int64_t seconds;
        int32_t stamp;
    };
    const Case cases[] = {
        {1767225600, 1767225600},
        {INT32_MAX, INT32_MAX},
        {int64_t{INT32_MAX} + 1, INT32_MIN},
        {int64_t{1} << 32, 0},
        {-1, -1},
    };
    // Only the low 32 bits survive: 2^32 becomes 0, and one past INT32_MAX becomes INT32_MIN.
    for (auto c : cases) EXPECT_EQ(WallClock::ToEpoch32(c.seconds), c.stamp) << c.seconds;

    WallClock::UseManual(int64_t{INT32_MAX});
    // 1.0 / 60 has no exact binary form, so rounding must not lose the whole second.
    for (int i = 0; i < 60; ++i) WallClock::Advance(1.0 / 60);
    EXPECT_EQ(WallClock::NowEpoch(), int64_t{INT32_MAX} + 1) << "60 ticks are exactly one second";
    EXPECT_EQ(WallClock::NowEpoch32(), INT32_MIN);
    WallClock::Advance(0.5);
    EXPECT_EQ(WallClock::NowEpoch(), int64_t{INT32_MAX} + 1);
    WallClock::UseReal();
}

TEST(WallClock, LocalHourFollowsTheTimeZone) {
    WallClock::SetTimeZone("Asia/Tokyo");
    EXPECT_EQ(WallClock::LocalAt(1767225600).hour, 9);
    WallClock::SetTimeZone("America/New_York");
    LocalDate d = WallClock::LocalAt(1767225600);
    // The instant is midnight UTC as 2026 begins, so five hours behind it is 19:00 on the 31st.
    EXPECT_EQ(d.hour, 19);
    EXPECT_EQ(d.day, 31);
    WallClock::SetTimeZone("UTC");
    EXPECT_EQ(WallClock::LocalAt(1767225600).year, 2026);
}
