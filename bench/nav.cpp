/*
 * Times navigation on one generated level: building the mesh, querying paths, and updating a crowd
 * with and without a path query per agent. makeLevel supplies the geometry and buildLevel turns it
 * into a mesh, while fixed seeds provide the points used as path ends, agent starts and goals.
 * Crowd bundles a mesh with a populated, already moving crowd for the last two benchmarks. Setup
 * stays outside the timed loops, and counters report the size of the work beside its time.
 */
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/nav/navigation.h"

namespace {

using platform::NavAgentId;
using platform::NavAgentParams;
using platform::NavCrowd;
using platform::NavMesh;
using platform::NavMeshGeometry;
using platform::NavPath;

constexpr float kHalfSize = 20.0f;  // a 40 x 40 level
constexpr int kObstacles = 60;
constexpr int kAgents = 50;

// The same level every run: a floor and 60 boxes of assorted sizes and turns.
NavMeshGeometry makeLevel() {
    NavMeshGeometry geometry;
    geometry.addFloor(glm::vec3(0), glm::quat(1, 0, 0, 0), glm::vec2(kHalfSize));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-kHalfSize + 2, kHalfSize - 2), side(0.4f, 2.0f),
        height(0.5f, 1.5f), turn(0, 3.14159f);
    for (int i = 0; i < kObstacles; ++i) {
        const glm::vec3 half(side(rng), height(rng), side(rng));
        // The centre is lifted by half.y so that the box rests on the floor: a half height of 0.5
        // spans y from 0 to 1.
        geometry.addBox({place(rng), half.y, place(rng)},
                        glm::angleAxis(turn(rng), glm::vec3(0, 1, 0)), half);
    }
    return geometry;
}

NavMesh buildLevel() {
    const NavMeshGeometry geometry = makeLevel();
    // Moves the mesh out of the temporary build result; value() throws if the build produced none.
    return std::move(NavMesh::build(geometry.vertices(), geometry.triangles()).mesh.value());
}

// Different seeds give independent lists, so path starts and ends are not the same points. Nothing
// keeps a point out of a box's footprint.
std::vector<glm::vec3> randomPoints(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> place(-kHalfSize + 1, kHalfSize - 1);
    std::vector<glm::vec3> points;
    for (int i = 0; i < count; ++i)
        points.push_back({place(rng), 0, place(rng)});
    return points;
}

void BM_BuildNavMesh(benchmark::State& state) {
    const NavMeshGeometry geometry = makeLevel();
    int polygons = 0;
    for (auto _ : state) {
        // The result is local to the iteration, so destroying the mesh is timed along with
        // building it.
        auto result = NavMesh::build(geometry.vertices(), geometry.triangles());
        polygons = result.mesh->polygonCount();
        benchmark::DoNotOptimize(result);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildNavMesh)->Unit(benchmark::kMillisecond);

void BM_CalculatePath(benchmark::State& state) {
    const NavMesh mesh = buildLevel();
    const std::vector<glm::vec3> from = randomPoints(256, 1), to = randomPoints(256, 2);
    // One path object serves all queries, so constructing it is not part of the measurement.
    NavPath path;
    std::size_t i = 0, corners = 0, queries = 0;
    for (auto _ : state) {
        mesh.calculatePath(from[i], to[i], path);
        corners += path.corners.size();
        ++queries;
        i = (i + 1) % from.size();
    }
    // Average corners per query: 1024 corners over 256 queries would report 4.
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(queries);
}
BENCHMARK(BM_CalculatePath)->Unit(benchmark::kMicrosecond);

struct Crowd {
    // Members are initialised in declaration order, so mesh must stay above crowd, which is built
    // from it. goals and nextGoal are ready before the constructor body calls goal().
    NavMesh mesh = buildLevel();
    NavCrowd crowd{mesh};
    std::vector<NavAgentId> agents;
    std::vector<glm::vec3> goals = randomPoints(1024, 4);
    std::size_t nextGoal = 0;

    Crowd() {
        NavAgentParams params;
        params.stoppingDistance = 0.3f;
        // addAgent can refuse a point, so twice as many candidates are drawn as agents wanted. The
        // crowd may still end up smaller than kAgents, which is why the benchmarks report the real
        // count.
        for (glm::vec3 p : randomPoints(kAgents * 2, 3)) {
            if (agents.size() == kAgents) break;
            if (auto id = crowd.addAgent(p, params)) agents.push_back(*id);
        }
        for (NavAgentId id : agents)
            crowd.setDestination(id, goal());
        // Half a second of simulation, so that measuring does not begin with agents that have just
        // been placed.
        for (int i = 0; i < 30; ++i)
            crowd.update(1.0f / 60);
    }
    // Hands out goals in order and wraps at the end of the list; the constructor takes the first
    // ones, one per agent.
    glm::vec3 goal() { return goals[nextGoal++ % goals.size()]; }
};

// The crowd on its own: agents walk to goals and pick a new one on arrival.
void BM_CrowdUpdate(benchmark::State& state) {
    Crowd c;
    for (auto _ : state) {
        // The arrival limit of 0.5 must stay above the stoppingDistance of 0.3, or agents could
        // halt before they count as arrived and never get a new goal.
        for (NavAgentId id : c.agents)
            if (c.crowd.remainingDistance(id) < 0.5f) c.crowd.setDestination(id, c.goal());
        c.crowd.update(1.0f / 60);
    }
    state.counters["agents"] = static_cast<double>(c.agents.size());
}
BENCHMARK(BM_CrowdUpdate)->Unit(benchmark::kMicrosecond);

// As the enemies drive it: every frame each agent gets a fresh path toward a goal that itself
// moves at 2 units per second (a patrol point), and heads for the path's next corner.
void BM_CrowdUpdateSteeredByPaths(benchmark::State& state) {
    Crowd c;
    std::vector<glm::vec3> targets, waypoints;
    for (NavAgentId id : c.agents) {
        // Each moving target starts at its agent's own position and then pulls ahead towards its
        // waypoint.
        targets.push_back(c.crowd.position(id));
        waypoints.push_back(c.goal());
    }
    NavPath path;
    for (auto _ : state) {
        for (std::size_t i = 0; i < c.agents.size(); ++i) {
            const glm::vec3 toWaypoint = waypoints[i] - targets[i];
            // This branch also keeps normalize away from a zero vector. A target moves 2 / 60,
            // about 0.033, per frame, which is less than 0.1, so it cannot jump over its waypoint.
            if (glm::length(toWaypoint) < 0.1f)
                waypoints[i] = c.goal();
            else
                targets[i] += glm::normalize(toWaypoint) * (2.0f / 60);
            const NavAgentId id = c.agents[i];
            c.mesh.calculatePath(c.crowd.position(id), targets[i], path);
            // With fewer than two corners there is no next corner, and the agent keeps its earlier
            // destination.
            if (path.corners.size() >= 2) c.crowd.setDestination(id, path.corners[1]);
            c.crowd.setSpeed(id, 3.5f);
        }
        c.crowd.update(1.0f / 60);
    }
    state.counters["agents"] = static_cast<double>(c.agents.size());
}
BENCHMARK(BM_CrowdUpdateSteeredByPaths)->Unit(benchmark::kMicrosecond);

}  // namespace
