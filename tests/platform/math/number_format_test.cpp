/*
 * Checks the rounding and number-to-text helpers against fixed tables, then against the standard
 * library. The tables pin the cases where rounding rules disagree: exact halves, floats that lie
 * just under a half, values beyond the int range, and negative results that round to zero. The
 * last test runs formatShortestByPrintf beside std::to_chars on chosen edge values and 400,000
 * generated ones and wants identical text.
 */
#include "platform/math/number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/math/rounding.h"

namespace platform {
namespace {

// Halves go to the even integer, so 2.5 gives 2 but 3.5 gives 4. Values beyond int saturate at its
// limits, and NaN gives 0.
TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour) {
    const struct {
        float value;
        int expected;
    } cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-2.5f, -2},
        {0.5f, 0},
        {1.5f, 2},
        {-0.5f, 0},
        {-1.5f, -2},
        {2.4f, 2},
        {2.6f, 3},
        {-2.6f, -3},
        {0, 0},
        {1e10f, std::numeric_limits<int>::max()},
        {-1e10f, std::numeric_limits<int>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

TEST(FormatFixed2, RoundsTheFloatsTrueValueWithHalvesAwayFromZero) {
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {0, "0.00"},
        {1.5f, "1.50"},
        {0.25f, "0.25"},
        {0.125f, "0.13"},  // exactly half: away from zero
        {-0.125f, "-0.13"},
        {0.375f, "0.38"},
        {2.675f, "2.67"},  // the float is 2.67499995...
        {1.005f, "1.00"},  // 1.00499999...
        {0.015f, "0.01"},
        {-0.001f, "0.00"},
        {99.998f, "100.00"},
        {100, "100.00"},
        {1234567, "1234567.00"},
        {0.05f, "0.05"},
        {-7.25f, "-7.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed2(c.value), c.expected) << c.value;
}

TEST(FormatShortest, ReadsBackAsTheSameFloat) {
    EXPECT_EQ(formatShortest(25), "25");
    EXPECT_EQ(formatShortest(12.5f), "12.5");
    EXPECT_EQ(formatShortest(0.25f * 100), "25");
    EXPECT_EQ(formatShortest(0.125f * 100), "12.5");
    EXPECT_EQ(formatShortest(0.1f), "0.1");
    EXPECT_EQ(formatShortest(-3), "-3");
    EXPECT_EQ(formatShortest(16777216), "16777216");
    // These have no short exact decimal form, so the test checks that the text reads back as the
    // same float instead of pinning the text itself.
    for (float value : {0.3f, 1.0f / 3, 123.456f, 1e-7f, 3.4e38f}) {
        EXPECT_EQ(std::stof(formatShortest(value)), value);
    }
}

}  // namespace
// The browser's standard library has no floating-point to_chars; its printf stand-in must write
// the same text, which the trace compares line for line with a desktop run.
TEST(FormatShortest, ThePrintfStandInWritesWhatToCharsWrites) {
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1,
                                 -1,
                                 25,
                                 12.5f,
                                 0.1f,
                                 1e-7f,
                                 123456792.0f,
                                 1e8f,
                                 1e10f,
                                 3.4028235e38f,
                                 1.17549435e-38f,
                                 1e-45f,
                                 16777216.0f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::nanf("")};
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 bits(7);
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t pattern = bits();
        // Reinterpreting 32 random bits reaches subnormals, infinities and NaNs as well as
        // ordinary numbers. The line below maps the same bits into -1000 to 999.999: a remainder
        // of 1234567 becomes about 234.567.
        values.push_back(std::bit_cast<float>(pattern));
        // Numbers a game shows: small magnitudes with few digits.
        values.push_back(static_cast<float>(pattern % 2000000) / 1000.0f - 1000.0f);
    }
    for (const float value : values) {
        char text[64];
        // to_chars writes no terminating nul, so the string is cut at the end pointer it returns.
        const std::string expected(text, std::to_chars(text, text + sizeof text, value).ptr);
        // Stops at the first mismatch and prints the bit pattern, which identifies the float
        // exactly where its decimal text might not.
        ASSERT_EQ(formatShortestByPrintf(value), expected) << std::bit_cast<std::uint32_t>(value);
    }
}

}  // namespace platform
