/*
 * Checks vector helpers at the inputs where plain formulas break down: lengths near zero, and
 * directions that are parallel, opposite or missing. normalizeSafe and approximatelyEqual are
 * probed on both sides of their small thresholds. slerpDirection is checked as two separate
 * blends, the angle along the arc and the length in a straight line.
 */
#include "platform/math/vector_math.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace platform {
namespace {

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(NormalizeSafe, ShortVectorsBecomeZero) {
    expectNear(normalizeSafe(glm::vec3(3, 0, 4)), glm::vec3(0.6f, 0, 0.8f));
    // A length of 2e-5 is still normalized, while 1e-5 counts as zero.
    expectNear(normalizeSafe(glm::vec3(2e-5f, 0, 0)), glm::vec3(1, 0, 0));
    EXPECT_EQ(normalizeSafe(glm::vec3(1e-5f, 0, 0)), glm::vec3(0));
    EXPECT_EQ(normalizeSafe(glm::vec3(0)), glm::vec3(0));
}

TEST(ApproximatelyEqual, ComparesTheSquaredLengthOfTheDifference) {
    EXPECT_TRUE(approximatelyEqual(glm::vec3(1, 2, 3), glm::vec3(1, 2, 3)));
    // 9e-6 apart: squared 8.1e-11, below 1e-10.
    EXPECT_TRUE(approximatelyEqual(glm::vec3(1, 2, 3), glm::vec3(1.000009f, 2, 3)));
    EXPECT_FALSE(approximatelyEqual(glm::vec3(0), glm::vec3(2e-5f, 0, 0)));
    // Either axis alone would pass with 6.4e-11, but the sum 1.28e-10 exceeds 1e-10, so the axes
    // are not compared one by one.
    EXPECT_FALSE(approximatelyEqual(glm::vec3(0), glm::vec3(8e-6f, 8e-6f, 0)));
}

TEST(SlerpDirection, InterpolatesTheAngleAndTheLength) {
    const glm::vec3 half = slerpDirection(glm::vec3(2, 0, 0), glm::vec3(0, 0, 4), 0.5f);
    // Half of the 90 degree turn, with length (2 + 4) / 2 = 3.
    expectNear(half, glm::vec3(3, 0, 3) / std::sqrt(2.0f));
    // 120 degrees apart: a quarter of the way is 30 degrees from the start.
    const glm::vec3 a(1, 0, 0);
    const glm::vec3 b(-0.5f, std::sqrt(3.0f) / 2, 0);
    const glm::vec3 quarter = slerpDirection(a, b, 0.25f);
    EXPECT_NEAR(glm::length(quarter), 1, 1e-6f);
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(quarter, a))), 30, 1e-3f);
}

TEST(SlerpDirection, ClampsT) {
    const glm::vec3 a(1, 0, 0);
    const glm::vec3 b(0, 2, 0);
    expectNear(slerpDirection(a, b, -1), a);
    expectNear(slerpDirection(a, b, 2), b);
}

TEST(SlerpDirection, ParallelOppositeAndZeroVectorsStaySane) {
    // With no angle between them, only the length is blended: (1 + 3) / 2 = 2.
    expectNear(slerpDirection(glm::vec3(1, 0, 0), glm::vec3(3, 0, 0), 0.5f), glm::vec3(2, 0, 0));

    // Opposite: half way is a quarter turn about up, so a level direction stays level.
    const glm::vec3 turned = slerpDirection(glm::vec3(0, 0, 1), glm::vec3(0, 0, -3), 0.5f);
    EXPECT_NEAR(glm::length(turned), 2, 1e-5f);
    EXPECT_NEAR(turned.y, 0, 1e-6f);
    EXPECT_NEAR(turned.z, 0, 1e-5f);
    expectNear(slerpDirection(glm::vec3(0, 0, 1), glm::vec3(0, 0, -3), 1), glm::vec3(0, 0, -3));

    // A turn about up would leave a vertical vector unmoved, so another axis is needed; half way
    // must still be level and of length 1.
    const glm::vec3 upDown = slerpDirection(glm::vec3(0, 1, 0), glm::vec3(0, -1, 0), 0.5f);
    EXPECT_NEAR(glm::length(upDown), 1, 1e-5f);
    EXPECT_NEAR(upDown.y, 0, 1e-5f);

    // A zero vector has no direction, so the other one's direction is used and only the length
    // changes: from 4 toward 0 by a quarter gives 3.
    expectNear(slerpDirection(glm::vec3(0), glm::vec3(0, 0, 2), 0.5f), glm::vec3(0, 0, 1));
    expectNear(slerpDirection(glm::vec3(4, 0, 0), glm::vec3(0), 0.25f), glm::vec3(3, 0, 0));
}

}  // namespace
}  // namespace platform
