/*
 * Checks the conversions between directions, yaw angles and quaternions. Rotations are mostly
 * judged by what they do to the unit axes, since q and -q are the same rotation and comparing
 * components would tell them apart. The convention throughout is +z forward, +y up, and yaw
 * growing from +z toward +x. The yaw tests feed directionFromYaw and lookRotation back into yawOf,
 * so a change of convention in one of them shows up.
 */
#include "platform/math/rotation.h"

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

glm::quat yawRotation(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

float angleDegrees(const glm::quat& q) {
    // A unit quaternion's w is the cosine of half the angle. The absolute value treats q and -q
    // alike, and the cap at 1 keeps rounding from pushing acos out of its domain into NaN.
    return glm::degrees(2 * std::acos(std::fmin(1.0f, std::fabs(q.w))));
}

TEST(LookRotation, ZeroForwardIsIdentity) {
    EXPECT_EQ(lookRotation(glm::vec3(0)), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(lookRotation(glm::vec3(0, 0, 1e-6f)), glm::quat(1, 0, 0, 0));
}

TEST(LookRotation, PointsZAlongForwardAndYTowardUp) {
    // Neither the forwards nor the up vector need unit length.
    const glm::vec3 forwards[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -2}, {1, 1, 1}, {-3, -1, 0.5f}};
    for (const glm::vec3& forward : forwards) {
        const glm::quat q = lookRotation(forward, glm::vec3(0, 3, 0));
        expectNear(q * glm::vec3(0, 0, 1), glm::normalize(forward));
        // Up as close as possible: +x stays level, +y leans up.
        EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0, 1e-5f);
        EXPECT_GT((q * glm::vec3(0, 1, 0)).y, 0);
        EXPECT_NEAR(glm::length(q), 1, 1e-5f);
    }
    expectNear(lookRotation(glm::vec3(1, 0, 0)) * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
}

TEST(LookRotation, ForwardAlongUpTakesTheShortestTurnFromZ) {
    // Forward parallel to up leaves no sideways axis to derive from the two. The fallback turns 90
    // degrees about x, which is why +x stays where it was below.
    const glm::quat up = lookRotation(glm::vec3(0, 2, 0));
    expectNear(up * glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    EXPECT_NEAR(angleDegrees(up), 90, 1e-3f);
    expectNear(up * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0));

    const glm::quat down = lookRotation(glm::vec3(0, -1, 0));
    expectNear(down * glm::vec3(0, 0, 1), glm::vec3(0, -1, 0));
    EXPECT_NEAR(angleDegrees(down), 90, 1e-3f);

    // Up along z and forward against it: a half turn, still a proper rotation.
    const glm::quat back = lookRotation(glm::vec3(0, 0, -1), glm::vec3(0, 0, 1));
    expectNear(back * glm::vec3(0, 0, 1), glm::vec3(0, 0, -1));
    EXPECT_NEAR(glm::length(back), 1, 1e-5f);
}

TEST(Yaw, ZeroAlongZAndNinetyAlongX) {
    expectNear(directionFromYaw(0), glm::vec3(0, 0, 1));
    expectNear(directionFromYaw(90), glm::vec3(1, 0, 0));
    expectNear(directionFromYaw(180), glm::vec3(0, 0, -1));
    expectNear(directionFromYaw(-90), glm::vec3(-1, 0, 0));

    EXPECT_NEAR(yawOf(glm::vec3(1, 0, 0)), 90, 1e-4f);
    // Height is ignored: only (0, -2) in x and z counts, giving 180. A vertical direction has no
    // heading and gives 0.
    EXPECT_NEAR(yawOf(glm::vec3(0, 5, -2)), 180, 1e-4f);
    EXPECT_NEAR(yawOf(glm::vec3(-1, 0, 0)), 270, 1e-4f);
    EXPECT_EQ(yawOf(glm::vec3(0, 1, 0)), 0);
    // Just left of +z: a whole turn less a little, never 360 itself.
    const float nearlyFull = yawOf(glm::vec3(-1e-9f, 0, 1));
    // The raw angle is about -6e-8 degrees, and adding 360 to that in float rounds to exactly 360,
    // which the half-open range excludes.
    EXPECT_GE(nearlyFull, 0);
    EXPECT_LT(nearlyFull, 360);
}

TEST(Yaw, OfRotationsReadsTheTurnAboutUp) {
    for (float degrees : {0.0f, 30.0f, 135.0f, 250.0f, 359.0f}) {
        EXPECT_NEAR(yawOf(yawRotation(degrees)), degrees, 1e-3f);
        EXPECT_NEAR(yawOf(lookRotation(directionFromYaw(degrees))), degrees, 1e-3f);
        // Pitched (applied before the yaw), and pitched straight down.
        const glm::quat pitch = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
        EXPECT_NEAR(yawOf(yawRotation(degrees) * pitch), degrees, 1e-3f);
        // Here the rotated forward axis points straight down and has no horizontal part, so the
        // yaw cannot be read from it alone.
        const glm::quat down = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
        EXPECT_NEAR(yawOf(yawRotation(degrees) * down), degrees, 1e-2f);
    }
}

}  // namespace
}  // namespace platform
