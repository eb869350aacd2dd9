// The monkey's random source: the published generator, mapped onto ranges by its own code, so
// that a seed gives the same run on any standard library.

#include "host/monkey/SeededRandom.h"

#include <gtest/gtest.h>

#include <array>

namespace host::test {
namespace {

TEST(SeededRandom, GivesXoshiro256StarStarSeededBySplitMix64) {
    // Computed apart from this code, from the generators' published definitions.
    SeededRandom one(1);
    EXPECT_EQ(one.next(), 0xb3f2af6d0fc710c5ULL);
    EXPECT_EQ(one.next(), 0x853b559647364ceaULL);
    EXPECT_EQ(one.next(), 0x92f89756082a4514ULL);
    SeededRandom zero(0);
    EXPECT_EQ(zero.next(), 0x99ec5f36cb75f2b4ULL);
}

TEST(SeededRandom, RangesReachBothEndsAndNothingBeyond) {
    SeededRandom random(7);
    std::array<int, 5> seen{};
    for (int i = 0; i < 2000; ++i) {
        const int value = random.between(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        ++seen[static_cast<size_t>(value + 2)];
        const double unit = random.unit();
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
    }
    for (const int count : seen) {
        EXPECT_GT(count, 300); // about 400 each
    }
    EXPECT_EQ(random.between(3, 3), 3);
    EXPECT_EQ(random.below(0), 0u);
}

TEST(SeededRandom, WeightsDecideHowOftenEachIndexComes) {
    SeededRandom random(11);
    std::array<int, 3> seen{};
    for (int i = 0; i < 4000; ++i) {
        ++seen[random.weighted({1, 0, 3})];
    }
    EXPECT_EQ(seen[1], 0);
    EXPECT_NEAR(seen[2] / static_cast<double>(seen[0]), 3.0, 0.4);
}

} // namespace
} // namespace host::test
