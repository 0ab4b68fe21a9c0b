/*
 * Checks a spring-like follower that moves a position toward a target and keeps its speed in a
 * velocity argument it both reads and writes. The caller must hand the same velocity back on the
 * next call, as the convergence loop does. Other tests pin down one step by numbers, the stop at
 * the target, and the zero time step and zero smooth time.
 */
#include "platform/math/smooth_damp.h"

#include <cmath>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SmoothDamp, OneStepFollowsTheCriticallyDampedFormula) {
    glm::vec3 velocity(0);
    const glm::vec3 result = smoothDamp(glm::vec3(0), glm::vec3(1, 0, 0), velocity, 0.5f, 0.1f);
    // omega 4, x 0.4, e = 1 / 1.49184; temp = -0.4; velocity 1.6 e; result 1 - 1.4 e.
    EXPECT_NEAR(result.x, 0.0615624f, 1e-6f);
    EXPECT_NEAR(velocity.x, 1.0725008f, 1e-6f);
    EXPECT_EQ(result.y, 0);
    EXPECT_EQ(velocity.z, 0);
}

TEST(SmoothDamp, ConvergesLikeACriticallyDampedSpringWithoutPassing) {
    const glm::vec3 target(10, 0, -5);
    const float smoothTime = 0.3f;
    glm::vec3 position(0);
    glm::vec3 velocity(0);
    float previousX = 0;
    // The steps are 0.3 / 180 s, about 1.7 ms, fine enough to compare with the continuous
    // solution.
    const int stepsPerSmoothTime = 180;
    for (int i = 0; i < stepsPerSmoothTime; ++i) {
        position =
            smoothDamp(position, target, velocity, smoothTime, smoothTime / stepsPerSmoothTime);
        ASSERT_GE(position.x, previousX);
        ASSERT_LE(position.x, target.x);
        previousX = position.x;
    }
    // From rest, (1 + 2) e^-2 of the way is left after one smooth time.
    EXPECT_NEAR((target.x - position.x) / target.x, 3 * std::exp(-2.0f), 0.01f);
    for (int i = 0; i < 10 * stepsPerSmoothTime; ++i) {
        position =
            smoothDamp(position, target, velocity, smoothTime, smoothTime / stepsPerSmoothTime);
    }
    EXPECT_NEAR(position.x, target.x, 1e-3f);
    EXPECT_NEAR(position.z, target.z, 1e-3f);
    EXPECT_NEAR(velocity.x, 0, 1e-2f);
}

TEST(SmoothDamp, PassingTheTargetStopsOnItWithZeroVelocity) {
    glm::vec3 velocity(100, 0, 0);
    const glm::vec3 target(1, 2, 3);
    // Unchecked, the formula would land near x = 8.2, far past the target at 1.
    const glm::vec3 result = smoothDamp(glm::vec3(0, 2, 3), target, velocity, 1, 0.1f);
    EXPECT_EQ(result, target);
    EXPECT_EQ(velocity, glm::vec3(0));
}

TEST(SmoothDamp, ZeroDeltaMovesNothingAndKeepsVelocity) {
    const glm::vec3 current(0.1f, 7.3f, -2);
    glm::vec3 velocity(1, 2, 3);
    // The comparison is exact on purpose: subtracting and re-adding a target of 1e6 would lose the
    // low bits of 0.1, as floats there are 0.0625 apart.
    EXPECT_EQ(smoothDamp(current, glm::vec3(1e6f, 0, 0), velocity, 0.2f, 0), current);
    EXPECT_EQ(velocity, glm::vec3(1, 2, 3));
    // Also with a zero smooth time, where a naive omega would be infinite.
    glm::vec3 still(0);
    EXPECT_EQ(smoothDamp(current, glm::vec3(5), still, 0, 0), current);
    EXPECT_EQ(still, glm::vec3(0));
}

TEST(SmoothDamp, ZeroSmoothTimeStaysFinite) {
    glm::vec3 velocity(0);
    const glm::vec3 result = smoothDamp(glm::vec3(0), glm::vec3(4, 0, 0), velocity, 0, 1.0f / 60);
    EXPECT_TRUE(std::isfinite(result.x) && std::isfinite(velocity.x));
    // With no smooth time, one frame covers practically the whole distance.
    EXPECT_NEAR(result.x, 4, 1e-3f);
}

}  // namespace
}  // namespace platform
