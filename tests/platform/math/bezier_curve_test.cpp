#include "platform/math/bezier_curve.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace platform {
namespace {

using EndRule = BezierCurve::EndRule;
constexpr float kPi = std::numbers::pi_v<float>;
// Handle length that makes a cubic hug a quarter circle of radius 1.
constexpr float kCircleHandle = 0.5522847f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Along +x from 0 to 10, with both handles bunched near the start so that the curve's
// parameter runs far from evenly: only a real arc-length table gets the distances right.
BezierCurve unevenLine() {
    return *BezierCurve::create({{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {10, 0, 0}}, false);
}

// A circle of radius r in the ground plane from four quarter segments, starting at (r, 0, 0)
// and turning toward +z.
BezierCurve circle(float r, bool closed) {
    const float h = r * kCircleHandle;
    std::vector<glm::vec3> points = {{r, 0, 0},   {r, 0, h},  {h, 0, r},  {0, 0, r},
                                     {-h, 0, r},  {-r, 0, h}, {-r, 0, 0}, {-r, 0, -h},
                                     {-h, 0, -r}, {0, 0, -r}, {h, 0, -r}, {r, 0, -h}};
    if (!closed) points.push_back({r, 0, 0});
    return *BezierCurve::create(points, closed);
}

TEST(BezierCurve, RefusesControlPointCountsThatMakeNoSegments) {
    for (std::size_t count : {0u, 1u, 2u, 3u, 5u, 6u}) {
        EXPECT_FALSE(BezierCurve::create(std::vector<glm::vec3>(count), false)) << count;
    }
    for (std::size_t count : {0u, 1u, 2u, 4u, 7u}) {
        EXPECT_FALSE(BezierCurve::create(std::vector<glm::vec3>(count), true)) << count;
    }
    EXPECT_TRUE(BezierCurve::create(std::vector<glm::vec3>(4), false));
    EXPECT_TRUE(BezierCurve::create(std::vector<glm::vec3>(7), false));
    EXPECT_TRUE(BezierCurve::create(std::vector<glm::vec3>(3), true));
    EXPECT_TRUE(BezierCurve::create(std::vector<glm::vec3>(6), true));
}

TEST(BezierCurve, StraightSegmentIsMeasuredByArcLength) {
    const BezierCurve line = unevenLine();
    EXPECT_NEAR(line.length(), 10, 1e-4f);
    for (float d : {0.0f, 0.3f, 2.5f, 7.0f, 9.99f}) {
        expectNear(line.pointAtDistance(d, EndRule::Stop), glm::vec3(d, 0, 0), 1e-4f);
        expectNear(line.directionAtDistance(d, EndRule::Stop), glm::vec3(1, 0, 0), 1e-5f);
    }
    expectNear(line.closestPoint(glm::vec3(4, 3, -1)), glm::vec3(4, 0, 0), 1e-4f);
    EXPECT_NEAR(line.closestDistance(glm::vec3(4, 3, -1)), 4, 1e-4f);
    expectNear(line.closestPoint(glm::vec3(-5, 1, 0)), glm::vec3(0), 1e-6f);
    EXPECT_EQ(line.closestDistance(glm::vec3(-5, 1, 0)), 0);
    EXPECT_NEAR(line.closestDistance(glm::vec3(12, 0, 0)), 10, 1e-4f);
}

TEST(BezierCurve, EndRulesMapDistancesOutsideThePath) {
    const BezierCurve line = unevenLine();
    const struct {
        float distance;
        EndRule rule;
        float expectedX;
    } cases[] = {
        {12, EndRule::Loop, 2},    {-3, EndRule::Loop, 7},    {10, EndRule::Loop, 0},
        {33, EndRule::Loop, 3},    {12, EndRule::Reverse, 8}, {-3, EndRule::Reverse, 3},
        {23, EndRule::Reverse, 3}, {18, EndRule::Reverse, 2}, {10, EndRule::Reverse, 10},
        {12, EndRule::Stop, 10},   {-3, EndRule::Stop, 0},    {6, EndRule::Stop, 6},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(line.pointAtDistance(c.distance, c.rule).x, c.expectedX, 1e-4f)
            << c.distance << " rule " << static_cast<int>(c.rule);
    }
}

TEST(BezierCurve, QuarterCircleHasTheArcsLengthAndClosestPoint) {
    const float r = 2;
    const float h = r * kCircleHandle;
    const BezierCurve arc =
        *BezierCurve::create({{r, 0, 0}, {r, 0, h}, {h, 0, r}, {0, 0, r}}, false);
    EXPECT_NEAR(arc.length(), kPi * r / 2, 1e-3f);

    const glm::vec3 middle(r / std::sqrt(2.0f), 0, r / std::sqrt(2.0f));
    expectNear(arc.pointAtDistance(arc.length() / 2), middle, 1e-4f);
    expectNear(arc.directionAtDistance(arc.length() / 2), glm::vec3(-1, 0, 1) / std::sqrt(2.0f),
               1e-3f);
    expectNear(arc.closestPoint(glm::vec3(3, 1, 3)), middle, 1e-4f);
    EXPECT_NEAR(arc.closestDistance(glm::vec3(3, 1, 3)), kPi * r / 4, 1e-3f);
    // From the centre every point is about as near; any answer must lie on the arc.
    EXPECT_NEAR(glm::length(arc.closestPoint(glm::vec3(0))), r, 1e-3f);
}

TEST(BezierCurve, ClosedPathReturnsToItsFirstAnchor) {
    const float r = 3;
    const BezierCurve loop = circle(r, true);
    EXPECT_NEAR(loop.length(), 2 * kPi * r, 1e-3f * 2 * kPi * r);
    // Seven eighths of the way round: on the last segment, heading back to (r, 0, 0).
    const float angle = 1.75f * kPi;
    expectNear(loop.pointAtDistance(loop.length() * 0.875f),
               glm::vec3(r * std::cos(angle), 0, r * std::sin(angle)), 5e-3f);
    expectNear(loop.pointAtDistance(-1), loop.pointAtDistance(loop.length() - 1), 1e-4f);
    expectNear(loop.directionAtDistance(loop.length() - 1e-3f), glm::vec3(0, 0, 1), 1e-3f);
    // 0.2 rad before the end, seen from outside the circle.
    const glm::vec3 probe = glm::vec3(std::cos(0.2f), 0, -std::sin(0.2f)) * (r + 1);
    EXPECT_NEAR(loop.closestDistance(probe), loop.length() - 0.2f * r, 0.01f);

    // The same points as an open path end where the closed one wraps.
    EXPECT_NEAR(circle(r, false).length(), loop.length(), 1e-4f);
}

// Six segments of an S-shaped patrol with a climb, as designers draw them.
const std::vector<glm::vec3> kPatrol = {{0, 0, 0},   {2, 0, 3},  {5, 0, 3},  {6, 0, 0},  {7, 0, -3},
                                        {10, 1, -3}, {11, 1, 0}, {12, 1, 3}, {10, 2, 6}, {7, 2, 6},
                                        {4, 2, 6},   {2, 1, 9},  {4, 1, 11}, {6, 1, 13}, {9, 0, 12},
                                        {10, 0, 10}, {11, 0, 8}, {14, 0, 9}, {15, 0, 12}};

// The patrol traced straight from the Bezier formula, finely: the reference for the table.
std::vector<glm::vec3> tracePatrol() {
    std::vector<glm::vec3> points;
    for (std::size_t first = 0; first + 3 < kPatrol.size(); first += 3) {
        for (int i = 0; i <= 4000; ++i) {
            const float t = i / 4000.0f;
            const float u = 1 - t;
            points.push_back(u * u * u * kPatrol[first] + 3 * u * u * t * kPatrol[first + 1] +
                             3 * u * t * t * kPatrol[first + 2] + t * t * t * kPatrol[first + 3]);
        }
    }
    return points;
}

TEST(BezierCurve, DistancesAlongACurvyPathAreArcLengths) {
    const BezierCurve path = *BezierCurve::create(kPatrol, false);
    const std::vector<glm::vec3> trace = tracePatrol();
    double traced = 0;
    for (std::size_t i = 1; i < trace.size(); ++i)
        traced += glm::distance(trace[i - 1], trace[i]);
    EXPECT_NEAR(path.length(), traced, 1e-4 * traced);

    // Equal steps of distance are equal steps on the ground, wherever the handles bunch.
    const float step = path.length() / 2000;
    for (int i = 0; i < 2000; ++i) {
        const float moved = glm::distance(path.pointAtDistance(step * i, EndRule::Stop),
                                          path.pointAtDistance(step * (i + 1), EndRule::Stop));
        ASSERT_NEAR(moved, step, 1e-3f * step) << "step " << i;
    }
}

TEST(BezierCurve, ClosestPointIsNoFartherThanAnyPointOfThePath) {
    const BezierCurve path = *BezierCurve::create(kPatrol, false);
    const std::vector<glm::vec3> trace = tracePatrol();
    const glm::vec3 probes[] = {{3, 0, 1}, {8, 5, 2},   {-4, 0, -4},
                                {6, 1, 8}, {20, 0, 20}, {9, 0, 0}};
    for (const glm::vec3& probe : probes) {
        const glm::vec3 closest = path.closestPoint(probe);
        float nearest = std::numeric_limits<float>::infinity();
        for (const glm::vec3& p : trace)
            nearest = std::fmin(nearest, glm::distance(p, probe));
        EXPECT_LE(glm::distance(closest, probe), nearest + 1e-3f) << probe.x << " " << probe.z;
        // The distance along the path names the same point.
        expectNear(path.pointAtDistance(path.closestDistance(probe), EndRule::Stop), closest,
                   1e-4f);
    }
}

TEST(BezierCurve, CornerBetweenStraightSegments) {
    const BezierCurve corner = *BezierCurve::create(
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 4.0f / 3}, {3, 0, 8.0f / 3}, {3, 0, 4}},
        false);
    EXPECT_NEAR(corner.length(), 7, 1e-4f);
    expectNear(corner.pointAtDistance(5), glm::vec3(3, 0, 2), 1e-4f);
    expectNear(corner.directionAtDistance(1), glm::vec3(1, 0, 0), 1e-5f);
    expectNear(corner.directionAtDistance(6), glm::vec3(0, 0, 1), 1e-5f);
    EXPECT_NEAR(corner.closestDistance(glm::vec3(4, 0, 1)), 4, 1e-4f);
}

TEST(BezierCurve, HandlesOnTheirAnchorsStillGiveADirection) {
    // The curve stands still at both ends, where its derivative is zero.
    const BezierCurve line =
        *BezierCurve::create({{0, 0, 0}, {0, 0, 0}, {0, 0, 6}, {0, 0, 6}}, false);
    EXPECT_NEAR(line.length(), 6, 1e-4f);
    expectNear(line.directionAtDistance(0), glm::vec3(0, 0, 1), 1e-5f);
    expectNear(line.directionAtDistance(6, EndRule::Stop), glm::vec3(0, 0, 1), 1e-5f);
    expectNear(line.pointAtDistance(1.5f), glm::vec3(0, 0, 1.5f), 1e-4f);
}

TEST(BezierCurve, PathThatDoesNotMoveAnswersItsPoint) {
    const glm::vec3 p(1, 2, 3);
    const BezierCurve dot = *BezierCurve::create({p, p, p, p}, false);
    EXPECT_EQ(dot.length(), 0);
    for (EndRule rule : {EndRule::Loop, EndRule::Reverse, EndRule::Stop}) {
        EXPECT_EQ(dot.pointAtDistance(5, rule), p);
        EXPECT_EQ(dot.directionAtDistance(-5, rule), glm::vec3(0));
    }
    EXPECT_EQ(dot.closestPoint(glm::vec3(0)), p);
    EXPECT_EQ(dot.closestDistance(glm::vec3(0)), 0);
}

}  // namespace
}  // namespace platform
