// The shared helpers: random draws, move-toward, the simulation's trigonometry, number forms, the
// log's file and echo.

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "support/engine/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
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

// The trigonometry the simulation turns with gives the same bits on every machine: the correctly
// rounded ones, where the C libraries' sinf, cosf and atan2f each miss by a bit on their own angles
// (glibc on these; the browser build's musl on others), so that a run recorded on one plays the
// same on the other.
float Ulps(float a, float b) {
    return std::fabs(a - b) / (std::nextafter(std::fabs(b), INFINITY) - std::fabs(b));
}

TEST(Trigonometry, TurnsByTheCorrectlyRoundedSineAndCosine) {
    // Angles in degrees where glibc's sinf or cosf is a bit off.
    for (float degrees : {31.0900326f, 39.2300148f, 54.0299721f}) {
        SCOPED_TRACE(degrees);
        double r = static_cast<double>(degrees * ew::kRadPerDeg);
        ew::Vec2 up = ew::UpAxis(degrees);
        EXPECT_EQ(up.x, -static_cast<float>(std::sin(r)));
        EXPECT_EQ(up.y, static_cast<float>(std::cos(r)));
        ew::Vec2 turned = ew::Rotate({1, 0}, degrees);
        EXPECT_EQ(turned.x, static_cast<float>(std::cos(r)));
        EXPECT_EQ(turned.y, static_cast<float>(std::sin(r)));
    }
    // Everywhere else within a bit of the exact value, and on it almost always: small, ordinary and
    // large angles of both signs.
    ew::Random random(11);
    int exact = 0, n = 0;
    for (float scale : {1e-3f, 1.0f, 10.0f, 1e4f, 1e6f})
        for (int i = 0; i < 20000; ++i, ++n) {
            float x = random.RangeFloat(-scale, scale);
            float s, c;
            ew::SinCos(x, s, c);
            float rs = static_cast<float>(std::sin(static_cast<double>(x)));
            float rc = static_cast<float>(std::cos(static_cast<double>(x)));
            ASSERT_LE(Ulps(s, rs), 1.0f) << x;
            ASSERT_LE(Ulps(c, rc), 1.0f) << x;
            exact += s == rs && c == rc;
        }
    EXPECT_GE(exact, n - n / 1000);
    EXPECT_EQ(ew::Sin(0.0f), 0.0f);
    EXPECT_TRUE(std::signbit(ew::Sin(-0.0f)));
    EXPECT_EQ(ew::Cos(0.0f), 1.0f);
    EXPECT_EQ(ew::Sin(-1e-30f), -1e-30f);
    EXPECT_TRUE(std::isnan(ew::Sin(INFINITY)) && std::isnan(ew::Cos(-INFINITY)) && std::isnan(ew::Sin(NAN)));
    // Past a million radians (a float's own step there is a sixteenth of one) still on the circle.
    for (float x : {3e6f, -1e20f, 3e38f}) {
        float s, c;
        ew::SinCos(x, s, c);
        EXPECT_NEAR(s * s + c * c, 1.0f, 1e-6f) << x;
    }
}

TEST(Trigonometry, AimsByTheCorrectlyRoundedAtan2WithItsSignsAndLimits) {
    struct Case {
        float y, x;
    };
    // Where glibc's atan2f is a bit off.
    for (Case c : {Case{-0x1.6652cp-1f, 0x1.e9247cp+0f}, Case{0x1.155b38p+3f, -0x1.3d4c28p-1f},
                   Case{-0x1.0d9f7cp+3f, -0x1.63e062p-2f}})
        EXPECT_EQ(ew::Atan2(c.y, c.x), static_cast<float>(std::atan2(static_cast<double>(c.y), c.x))) << c.y;
    ew::Random random(5);
    int exact = 0, n = 40000;
    for (int i = 0; i < n; ++i) {
        float y = random.RangeFloat(-50.0f, 50.0f), x = random.RangeFloat(-50.0f, 50.0f);
        float ref = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
        ASSERT_LE(Ulps(ew::Atan2(y, x), ref), 1.0f) << y << " " << x;
        exact += ew::Atan2(y, x) == ref;
    }
    EXPECT_GE(exact, n - n / 1000);
    // The zeros, the axes and infinities, with std::atan2's signs.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-40f, 3e38f, INFINITY, -INFINITY};
    for (float y : values)
        for (float x : values) {
            float want = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
            float got = ew::Atan2(y, x);
            EXPECT_EQ(got, want) << y << " " << x;
            EXPECT_EQ(std::signbit(got), std::signbit(want)) << y << " " << x;
        }
    EXPECT_TRUE(std::isnan(ew::Atan2(NAN, 1.0f)) && std::isnan(ew::Atan2(1.0f, NAN)));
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

// ---------------------------------------------------------------- the log

std::vector<std::string> FileLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The file keeps this run's warnings and errors (the expected ones too) and the run before it, and
// a fault repeated every frame leaves it small.
TEST(LogFile, KeepsThisRunAndTheOneBeforeAndStaysSmall) {
    test::TempDir dir;
    const auto file = dir.Path() / "game.log", previous = dir.Path() / "game.log.1";
    ew::log::SetEcho(false, false, false);
    ASSERT_TRUE(ew::log::KeepInFile(file.string(), "run 1"));
    ew::log::Info("an information line");
    ew::log::Warning("a warning");
    ew::log::Error("an error");
    ew::log::ExpectedError("an expected error");
    EXPECT_TRUE(ew::log::FileChanged());
    EXPECT_FALSE(ew::log::FileChanged()) << "until more lines come";
    const std::vector<std::string> first{"run 1", "warning: a warning", "error: an error",
                                         "error: an expected error"};
    EXPECT_EQ(FileLines(file), first);

    ASSERT_TRUE(ew::log::KeepInFile(file.string(), "run 2"));
    EXPECT_EQ(FileLines(previous), first);
    const std::string line(100, 'x');
    for (int i = 0; i < 10000; ++i) ew::log::Error(line);
    EXPECT_LT(std::filesystem::file_size(file), 257u * 1024);
    std::vector<std::string> second = FileLines(file);
    EXPECT_GT(second.size(), 2000u);
    EXPECT_EQ(second.back(), "(the log is full: the rest of this run's lines are left out)");
    EXPECT_EQ(second[second.size() - 2], "error: " + line);

    ASSERT_TRUE(ew::log::KeepInFile(file.string(), "run 3"));
    EXPECT_EQ(FileLines(previous), second) << "run 1 is gone";
    EXPECT_EQ(FileLines(file), std::vector<std::string>{"run 3"});
    ew::log::CloseFile();
    ew::log::Error("after the close");
    EXPECT_EQ(FileLines(file), std::vector<std::string>{"run 3"});
    ew::log::SetEcho(true);

    EXPECT_FALSE(ew::log::KeepInFile((dir.Path() / "no/such/folder/game.log").string(), "run 4"));
}

// Standard error hears the expected errors only when asked; the rest as SetEcho says.
TEST(LogEcho, ExpectedErrorsOnlyWhenAsked) {
    const struct {
        bool info, errors, expected;
        const char* heard;
    } cases[] = {
        {false, true, false, "warning: w\nerror: e\n"},
        {true, true, false, "i\nwarning: w\nerror: e\n"},
        {true, true, true, "i\nwarning: w\nerror: e\nerror: x\n"},
        {false, false, false, ""},
    };
    for (const auto& c : cases) {
        ew::log::SetEcho(c.info, c.errors, c.expected);
        testing::internal::CaptureStderr();
        ew::log::Info("i");
        ew::log::Warning("w");
        ew::log::Error("e");
        ew::log::ExpectedError("x");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.heard);
    }
    ew::log::SetEcho(true);
}

} // namespace
