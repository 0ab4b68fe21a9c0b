/*
 * Times two queries on a fixed Bezier curve: the point at a given distance along it, and the
 * distance from a probe point to it. Both benchmarks build the same curve before their timed loop.
 * They change the argument on each iteration, so the cost is spread over the curve instead of
 * resting on one spot.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/math/bezier_curve.h"

namespace {

using platform::BezierCurve;

// A six-segment patrol path, the size designers draw for one enemy.
BezierCurve patrolPath() {
    // Neighbouring segments share an end point, so six cubic segments take 6 * 3 + 1 = 19 points.
    return *BezierCurve::create({{0, 0, 0},
                                 {2, 0, 3},
                                 {5, 0, 3},
                                 {6, 0, 0},
                                 {7, 0, -3},
                                 {10, 1, -3},
                                 {11, 1, 0},
                                 {12, 1, 3},
                                 {10, 2, 6},
                                 {7, 2, 6},
                                 {4, 2, 6},
                                 {2, 1, 9},
                                 {4, 1, 11},
                                 {6, 1, 13},
                                 {9, 0, 12},
                                 {10, 0, 10},
                                 {11, 0, 8},
                                 {14, 0, 9},
                                 {15, 0, 12}},
                                false);
}

void PointAtDistance(benchmark::State& state) {
    const BezierCurve path = patrolPath();
    // 997 steps cover the whole length once.
    const float step = path.length() / 997;
    float distance = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.pointAtDistance(distance));
        distance += step;
    }
}
BENCHMARK(PointAtDistance);

void ClosestDistance(benchmark::State& state) {
    const BezierCurve path = patrolPath();
    std::vector<glm::vec3> probes;
    for (int i = 0; i < 64; ++i) {
        // An 8 x 8 grid around the path: i = 10 is column 2, row 1, which gives x = 3, z = 0.
        probes.push_back(
            {static_cast<float>(i % 8) * 2 - 1, 0.5f, static_cast<float>(i / 8) * 2 - 2});
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.closestDistance(probes[next]));
        next = (next + 1) % probes.size();
    }
}
BENCHMARK(ClosestDistance);

}  // namespace
