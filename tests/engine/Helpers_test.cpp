// The shared helpers: random draws, move-toward, number forms.

#include "engine/Format.h"
#include "engine/Math.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Pins down the results of the engine's number helpers, edge cases included: seeded random draws,
// moving towards a target, rounding to int and formatting numbers. The tests share no state. The
// random ones use fixed seeds and check bounds and repeatability over many draws, while the others
// mostly run tables of inputs and expected results.
TEST(Random, IntegerRangeExcludesTheUpperBoundAndGivesTheLowerWhenEmpty) {
    ew::Random r(7);
    EXPECT_EQ(r.RangeInt(5, 5), 5);
    EXPECT_EQ(r.RangeInt(5, 2), 5);
    bool seen[2] = {};
    for (int i = 0; i < 1000; ++i) {
        int v = r.RangeInt(0, 2);
        ASSERT_TRUE(v == 0 || v == 1);
        seen[v] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(Random, FloatRangeIncludesBothBoundsAndCircleStaysInside) {
    ew::Random r(3);
    float lo = 1, hi = 0;
    // Of 200000 uniform draws about 20 are expected within 1e-4 of each end, so missing an end
    // altogether is very unlikely.
    for (int i = 0; i < 200000; ++i) {
        float v = r.RangeFloat(-2.25f, 2.25f);
        ASSERT_GE(v, -2.25f);
        ASSERT_LE(v, 2.25f);
        // lo and hi start at the opposite ends, so the first draws replace them.
        lo = std::min(lo, r.Value01());
        hi = std::max(hi, r.Value01());
        ew::Vec2 p = r.InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
}

TEST(Random, SameSeedSameDraws) {
    ew::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        // Drawn once and kept, because another call would move a on and put it out of step with b
        // and c.
        int x = a.RangeInt(0, 1000);
        EXPECT_EQ(x, b.RangeInt(0, 1000));
        // Different seeds may still agree on single draws, so one difference in 100 is enough.
        differs |= x != c.RangeInt(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(MoveTowards, StepsWithoutOvershootAndANegativeStepMovesAway) {
    struct Case {
        float from, to, d, expected;
    } cases[] = {
        {0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 3, 7}, {0, 10, -3, -3}, {5, 5, 1, 5}, {0, 40, 15, 15},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ew::MoveTowards(c.from, c.to, c.d), c.expected) << c.from << "->" << c.to;
    // The distance is 5, so a step of 10 lands exactly on the target, which allows the exact
    // comparison.
    ew::Vec2 p = ew::MoveTowards(ew::Vec2{0, 0}, ew::Vec2{3, 4}, 10);
    EXPECT_EQ(p, (ew::Vec2{3, 4}));
    // A step of -5 goes the full length the other way, from the origin to (-3, -4).
    p = ew::MoveTowards(ew::Vec2{0, 0}, ew::Vec2{3, 4}, -5);
    EXPECT_NEAR(p.x, -3, 1e-5);
    EXPECT_NEAR(p.y, -4, 1e-5);
    // Coinciding points stay put even with a negative step.
    EXPECT_EQ(ew::MoveTowards(ew::Vec2{1, 1}, ew::Vec2{1, 1}, -1), (ew::Vec2{1, 1}));
}

TEST(RoundToInt, MatchesLroundAtHalvesAndBesideThem) {
    // Halves go away from zero; the floats just either side of a half go to the nearer whole.
    std::vector<float> values = {0.0f, -0.0f, 1e-30f, -1e-30f, 1e8f, -3e8f, 16777215.0f, 999999872.0f};
    // The float just below 0.5 is the hard one: adding 0.5 to it in float rounds up to 1, though
    // the answer must be 0.
    for (float half : {0.5f, 1.5f, 2.5f, 639.5f, 4194303.5f}) {
        for (float v : {half, std::nextafter(half, 0.0f), std::nextafter(half, 1e9f)}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    for (float v : values) EXPECT_EQ(ew::RoundToInt(v), std::lround(v)) << v;
    // Out of range: clamped, and NaN gives 0.
    EXPECT_EQ(ew::RoundToInt(3e9f), 1'000'000'000);
    EXPECT_EQ(ew::RoundToInt(-std::numeric_limits<float>::infinity()), -1'000'000'000);
    EXPECT_EQ(ew::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

// digits is a minimum width: longer numbers are not cut, and the minus sign is not counted, so -5
// with 3 digits gives "-005".
TEST(Format, IntegersInZeroFormats) {
    struct Case {
        long long v;
        int digits;
        const char* text;
    } cases[] = {
        {12, 6, "000012"},    {1234567, 6, "1234567"},   {3, 4, "0003"},
        {1234, 7, "0001234"}, {12345678, 7, "12345678"}, {0, 1, "0"},
        {-5, 3, "-005"},      {500, 6, "000500"},
    };
    for (const auto& c : cases) EXPECT_EQ(ew::FormatInt(c.v, c.digits), c.text);
}

// At most seven significant digits are expected, without trailing zeros: 100/3 gives "33.33333",
// and 2.4000001f, the same float as 2.4f, gives "2.4".
TEST(Format, FloatsInShortestDefaultForm) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {
        {100.0f, "100"}, {87.5f, "87.5"}, {100.0f / 3.0f, "33.33333"}, {25.0f, "25"},
        {-15.0f, "-15"}, {0.0f, "0"},     {2.4000001f, "2.4"},         {0.1f, "0.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ew::FormatFloat(c.v), c.text);
}

} // namespace
