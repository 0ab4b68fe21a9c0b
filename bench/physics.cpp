/*
 * Times the physics world's queries, its contact step and the character mover, each against the
 * same generated level. Every benchmark builds its own Level, so colliders added or moved by one
 * do not affect another. Query inputs are drawn from fixed seeds before the timed loop and then
 * cycled by index, which keeps random numbers and trigonometry out of the ray and overlap timings.
 */
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"

namespace {

using platform::BoxShape;
using platform::CapsuleShape;
using platform::CharacterDef;
using platform::CharacterMover;
using platform::ColliderDef;
using platform::ColliderId;
using platform::Motion;
using platform::PhysicsWorld;
using platform::SphereShape;

constexpr float kHalfSize = 20.0f;  // a 40 x 40 level
constexpr int kObstacles = 60;
constexpr int kObstacleLayer = 0;
constexpr int kPlayerLayer = 8;
constexpr int kQueries = 1024;

// The same level every run: a floor, 60 boxes of assorted sizes and turns, 8 enemy capsules and
// 20 dirty-spot triggers.
struct Level {
    // All placements come from one generator in sequence, so adding, removing or reordering a draw
    // changes everything placed after it and makes earlier timings incomparable.
    Level() {
        ColliderDef floor;
        floor.shape = BoxShape{{kHalfSize, 0.5f, kHalfSize}};
        // Centred half a unit down with a half height of 0.5, which puts the top of the floor at y
        // = 0.
        floor.position = {0, -0.5f, 0};
        world.add(floor);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> place(-kHalfSize + 2, kHalfSize - 2),
            side(0.4f, 2.0f), height(0.5f, 1.5f), turn(0, 3.14159f);
        for (int i = 0; i < kObstacles; ++i) {
            ColliderDef box;
            const glm::vec3 half(side(rng), height(rng), side(rng));
            box.shape = BoxShape{half};
            // Raised by its half height so that it stands on the floor. Positions are not checked
            // against each other, so boxes may overlap.
            box.position = {place(rng), half.y, place(rng)};
            box.rotation = glm::angleAxis(turn(rng), glm::vec3(0, 1, 0));
            box.layer = kObstacleLayer;
            world.add(box);
        }
        for (int i = 0; i < 8; ++i) {
            ColliderDef enemy;
            enemy.shape = CapsuleShape{0.4f, 2.0f};
            enemy.position = {place(rng), 1, place(rng)};
            enemy.motion = Motion::Kinematic;
            // The ids are kept because BM_StepContacts moves these colliders later.
            enemies.push_back(world.add(enemy));
        }
        for (int i = 0; i < 20; ++i) {
            ColliderDef spot;
            spot.shape = SphereShape{1.0f};
            spot.position = {place(rng), 0, place(rng)};
            // Spots are triggers centred at floor height, so half of each sphere lies below the
            // floor's surface.
            spot.isTrigger = true;
            world.add(spot);
        }
    }
    PhysicsWorld world;
    std::vector<ColliderId> enemies;
};

// The direction is expected to have unit length; visionRays builds it from a sine and cosine pair.
struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;
};

// Eye-height rays in every direction, as the vision cones cast them.
std::vector<Ray> visionRays() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> place(-kHalfSize + 1, kHalfSize - 1), yaw(0, 6.28318f);
    std::vector<Ray> rays;
    for (int i = 0; i < kQueries; ++i) {
        const float a = yaw(rng);
        // Yaw 0 looks along +z and a quarter turn along +x. At height 1.5 a ray passes over low
        // boxes: a half height of 0.6 puts the top at 1.2, while one of 1.0 reaches 2.0 and can
        // block it.
        rays.push_back({{place(rng), 1.5f, place(rng)}, {std::sin(a), 0, std::cos(a)}});
    }
    return rays;
}

std::vector<glm::vec3> points() {
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> place(-kHalfSize + 1, kHalfSize - 1);
    std::vector<glm::vec3> out;
    for (int i = 0; i < kQueries; ++i)
        out.push_back({place(rng), 1.0f, place(rng)});
    return out;
}

void BM_RaycastVision(benchmark::State& state) {
    Level level;
    const auto rays = visionRays();
    // Masks hold one bit per layer, so layer 0 gives 1 and layer 8 gives 256.
    const auto mask = 1u << kObstacleLayer;
    std::size_t i = 0;
    for (auto _ : state) {
        const Ray& ray = rays[i++ % rays.size()];
        benchmark::DoNotOptimize(level.world.raycast(ray.origin, ray.direction, 10.0f, mask));
    }
}
// Each repetition calls the function again, and the fixed seeds give it the same level and rays,
// so the spread between repetitions reflects timing noise and not different work.
BENCHMARK(BM_RaycastVision)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_RaycastDown(benchmark::State& state) {
    Level level;
    const auto from = points();
    std::size_t i = 0;
    for (auto _ : state) {
        // The origins lie at y = 1 within the floor's edges, so the floor's surface is 1 unit
        // below them, well inside the reach of 5.
        benchmark::DoNotOptimize(level.world.raycast(from[i++ % from.size()], {0, -1, 0}, 5.0f));
    }
}
BENCHMARK(BM_RaycastDown)->Repetitions(9)->ReportAggregatesOnly(true);

// The vision cone's target search: a sphere of view radius on the player's layer only.
void BM_OverlapSpherePlayerLayer(benchmark::State& state) {
    Level level;
    ColliderDef player;
    player.shape = CapsuleShape{0.5f, 2.0f};
    player.position = {0, 1, 0};
    // This is the one collider explicitly put on the player's layer. With a search radius of 8 the
    // results are mixed: a centre at (3, 1, 4) is 5 away and in reach, one at (15, 1, 15) is about
    // 21 away and is not.
    player.layer = kPlayerLayer;
    player.motion = Motion::Kinematic;
    level.world.add(player);
    const auto centers = points();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            level.world.overlapSphere(centers[i++ % centers.size()], 8.0f, 1u << kPlayerLayer));
    }
}
BENCHMARK(BM_OverlapSpherePlayerLayer)->Repetitions(9)->ReportAggregatesOnly(true);

// Every layer, so every candidate in reach gets the exact test.
void BM_OverlapSphereAllLayers(benchmark::State& state) {
    Level level;
    const auto centers = points();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(level.world.overlapSphere(centers[i++ % centers.size()], 3.0f));
    }
}
BENCHMARK(BM_OverlapSphereAllLayers)->Repetitions(9)->ReportAggregatesOnly(true);

// One fixed step: the enemies move, then contacts are compared.
void BM_StepContacts(benchmark::State& state) {
    Level level;
    CharacterDef def;
    def.position = {0, 1.01f, 0};
    // The mover is created but not moved in the loop; the changes between steps come from the
    // enemies.
    CharacterMover player(level.world, def);
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        for (std::size_t e = 0; e < level.enemies.size(); ++e) {
            // Offsetting the phase by the index spreads the enemies out along the curve. Their x
            // and z stay within 8 of the centre, and the pose updates are timed together with the
            // step.
            const float phase = t + static_cast<float>(e);
            level.world.setPose(level.enemies[e],
                                {8 * std::sin(phase * 0.3f), 1, 8 * std::cos(phase * 0.2f)},
                                glm::quat(1, 0, 0, 0));
        }
        benchmark::DoNotOptimize(level.world.step());
    }
}
BENCHMARK(BM_StepContacts)->Repetitions(9)->ReportAggregatesOnly(true);

// One frame of the player walking in circles under the game's gravity.
void BM_CharacterMove(benchmark::State& state) {
    Level level;
    CharacterDef def;
    def.position = {0, 1.01f, 0};
    CharacterMover player(level.world, def);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        // The downward part is a constant 0.98 per frame and does not build up like a fall, so the
        // mover is pressed down on each call. The sideways part has length 0.1, or 6 units per
        // second, and its heading turns by half a radian per second.
        const glm::vec3 step(std::sin(t * 0.5f) * 0.1f, -58.8f / 60.0f, std::cos(t * 0.5f) * 0.1f);
        benchmark::DoNotOptimize(player.move(step));
    }
}
BENCHMARK(BM_CharacterMove)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
