/*
 * Checks number rounding and text output with tables of inputs and exact results. The two rounding
 * rules differ on ties: roundHalfEven picks the even neighbour, while formatFixed2 goes away from
 * zero. formatShortest is held to a round trip instead.
 */
#include "platform/math/number_format.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/math/rounding.h"

namespace platform {
namespace {

// Values beyond the int range saturate at its limits and NaN gives 0, so no input reaches an
// undefined float-to-int conversion.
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

// 0.125 is exact in binary, so it is a real tie and gives 0.13. A negative value that rounds to
// zero loses its sign, and 99.998 carries into a new digit.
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
    // These are compared by value, not by text. 3.4e38 lies near the float maximum, where text
    // rounded too far up would make std::stof throw.
    for (float value : {0.3f, 1.0f / 3, 123.456f, 1e-7f, 3.4e38f}) {
        EXPECT_EQ(std::stof(formatShortest(value)), value);
    }
}

}  // namespace
}  // namespace platform
