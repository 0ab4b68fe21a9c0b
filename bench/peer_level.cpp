// The peer level: the workload another engine was measured on (see shared/peers/README.md), run
// by the game's own enemies. The layout is read from SNEAKY_PEER_LAYOUT, or from the shared copy
// beside the source tree; without it every benchmark here is skipped.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "enemies/EnemyController.h"
#include "enemies/EnemyFieldOfView.h"
#include "platform/graphics/scene_renderer.h"
#include "platform/loop/time.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "support/bench_setup.h"

using namespace platform;
using nlohmann::json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 300;  // as the peer measures
constexpr int kSearchFrames = 12;     // the cone's search runs every 0.2 s
constexpr int kObstacleLayer = 9;     // the enemy prefab's obstacleMask
constexpr float kArrived = 0.1f;      // a peer walker is at its goal this close

struct Enemy {
    glm::vec3 start;
    std::vector<glm::vec3> goals;
};

struct Layout {
    float floorHalf = 0;
    json boxes;
    std::vector<Enemy> enemies;
    json cone;
    json agent;
};

glm::vec3 vec3(const json& v) {
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

std::string layoutPath() {
    if (const char* path = std::getenv("SNEAKY_PEER_LAYOUT")) return path;
    return SNEAKY_PEER_LAYOUT;
}

// Empty, with the reason in `why`, when the file is absent or not a layout.
std::optional<Layout> readLayout(std::string& why) {
    const std::string path = layoutPath();
    std::ifstream in(path);
    if (!in) {
        why = "no peer layout at " + path + " (set SNEAKY_PEER_LAYOUT)";
        return std::nullopt;
    }
    try {
        const json doc = json::parse(in);
        Layout layout;
        layout.floorHalf = doc.at("floor_half").get<float>();
        layout.boxes = doc.at("boxes");
        layout.cone = doc.at("cone");
        layout.agent = doc.at("agent");
        for (const json& e : doc.at("enemies")) {
            Enemy enemy{vec3(e.at("start")), {}};
            for (const json& g : e.at("goals"))
                enemy.goals.push_back(vec3(g));
            layout.enemies.push_back(enemy);
        }
        return layout;
    } catch (const json::exception& e) {
        why = path + ": " + e.what();
        return std::nullopt;
    }
}

// A static box on the obstacle layer; drawn, it shows as a lit box of the given colour too.
json box(const std::string& name, glm::vec3 center, glm::vec3 half, bool drawn, glm::vec3 colour) {
    const json size = {2 * half.x, 2 * half.y, 2 * half.z};
    json components = {{{"type", "BoxCollider"}, {"fields", {{"size", size}, {"isStatic", true}}}}};
    if (drawn) {
        components.push_back(
            {{"type", "MeshFilter"}, {"fields", {{"primitive", 1}, {"size", size}}}});
        components.push_back(
            {{"type", "MeshRenderer"},
             {"fields", {{"material", {{"colour", {colour.r, colour.g, colour.b, 1}}}}}}});
    }
    return {{"name", name},
            {"layer", kObstacleLayer},
            {"position", {center.x, center.y, center.z}},
            {"components", components}};
}

float yawTowards(glm::vec3 from, glm::vec3 to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

// A level file as a designer would write it: the floor and boxes as static colliders on the
// obstacle layer, and each enemy from the game's prefab walking a straight-sided patrol path
// from its start through its goals, with the layout's cone. Drawn, the floor and boxes show and a
// camera looks down on the whole floor.
json sceneFor(const Layout& layout, int enemyCount, bool drawn) {
    json objects = json::array();
    const float f = layout.floorHalf;
    objects.push_back(box("Floor", {0, -0.5f, 0}, {f, 0.5f, f}, drawn, {0.55f, 0.7f, 0.5f}));
    for (const json& b : layout.boxes)
        objects.push_back(
            box("Box", vec3(b.at("center")), vec3(b.at("half")), drawn, {0.8f, 0.55f, 0.3f}));
    if (drawn) {
        objects.push_back(
            {{"name", "Camera"},
             {"position", {0, 2.2f * f, -1.9f * f}},
             {"rotation", {50, 0, 0}},
             {"components", {{{"type", "SceneCamera"}, {"fields", json::object()}}}}});
    }
    const json& cone = layout.cone;
    const float speed = layout.agent.at("speed").get<float>();
    for (int i = 0; i < enemyCount; ++i) {
        const Enemy& enemy = layout.enemies[static_cast<std::size_t>(i)];
        json points = json::array();
        glm::vec3 from = enemy.start;
        points.push_back({0, 0, 0});
        for (glm::vec3 goal : enemy.goals) {
            for (float t : {1.0f / 3, 2.0f / 3, 1.0f}) {
                const glm::vec3 p = glm::mix(from, goal, t) - enemy.start;
                points.push_back({p.x, p.y, p.z});
            }
            from = goal;
        }
        const std::string id = std::to_string(i);
        const glm::vec3 s = enemy.start;
        objects.push_back(
            {{"id", "path" + id},
             {"name", "Path" + id},
             {"position", {s.x, s.y, s.z}},
             {"components", {{{"type", "BezierPath"}, {"fields", {{"controlPoints", points}}}}}}});
        objects.push_back(
            {{"prefab", "prefabs/Enemy.json"},
             {"id", "enemy" + id},
             {"name", "Enemy" + id},
             {"position", {s.x, s.y, s.z}},
             {"rotation", {0, yawTowards(s, enemy.goals.front()), 0}},
             {"set",
              {{"",
                {{"EnemyController",
                  {{"EnemyPath", "path" + id}, {"MoveSpeed", speed}, {"ChasingSpeed", speed}}}}},
               {"FOV",
                {{"EnemyFieldOfView",
                  {{"viewRadius", cone.at("viewRadius")},
                   // The peer's angle is the cone's whole width; ours is each side's.
                   {"viewAngle", cone.at("viewAngle").get<float>() / 2},
                   {"meshResolution", cone.at("meshResolution")},
                   {"edgeResolveIterations", cone.at("edgeResolveIterations")},
                   {"edgeDistanceThreshold", cone.at("edgeDistanceThreshold")}}}}}}}});
    }
    const float agentRadius = layout.agent.at("radius").get<float>();
    const float agentHeight = layout.agent.at("height").get<float>();
    return {{"name", "PeerLevel"},
            {"settings", {{"navAgentRadius", agentRadius}, {"navAgentHeight", agentHeight}}},
            {"objects", objects}};
}

// The peer level with the first `enemyCount` enemies, loaded as a level loads; false with a
// reason when it cannot be.
bool loadPeerLevel(int enemyCount, const Layout& layout, bool drawn, std::string& why) {
    if (enemyCount > static_cast<int>(layout.enemies.size())) {
        why = "the layout has only " + std::to_string(layout.enemies.size()) + " enemies";
        return false;
    }
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("sneaky-peer-level-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << sceneFor(layout, enemyCount, drawn).dump();
    std::vector<std::string> errors;
    const bool loaded = SceneManager::loadNow(file.string(), errors);
    std::filesystem::remove(file);
    if (!loaded || !errors.empty()) {
        why = errors.empty() ? "the peer level does not load" : errors.front();
        return false;
    }
    const float eyeHeight = layout.cone.at("eyeHeight").get<float>();
    for (EnemyFieldOfView* cone : World::current().findComponents<EnemyFieldOfView>()) {
        glm::vec3 eye = cone->transform().localPosition();
        eye.y = eyeHeight;
        cone->transform().localPosition(eye);
    }
    return true;
}

// The layout read and the peer level loaded with its first `enemyCount` enemies (all of them
// when none is given) on a fresh clock; nothing, with the reason, when either fails.
std::optional<Layout> startPeerLevel(std::optional<int> enemyCount, std::string& why,
                                     bool drawn = false) {
    std::optional<Layout> layout = readLayout(why);
    if (!layout) return std::nullopt;
    Time::reset();
    const int count = enemyCount.value_or(static_cast<int>(layout->enemies.size()));
    if (!loadPeerLevel(count, *layout, drawn, why)) return std::nullopt;
    return layout;
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

using Clock = std::chrono::steady_clock;

// Times each measured frame; reports the median frame in microseconds as "median_us".
template <class Frame>
void measureFrames(benchmark::State& state, Frame frame) {
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1e6);
    }
    state.counters["median_us"] = median(frames);
}

// The game's frame: every system of the world runs, the enemies patrol with their full
// behaviour (path query, crowd steering, animation, contacts, cone, search).
void BM_PeerLevelGame(benchmark::State& state) {
    World world;
    std::string why;
    if (!startPeerLevel(static_cast<int>(state.range(0)), why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
        world.step(kFrame);
    measureFrames(state, [&] { world.step(kFrame); });
}

// Only what the peer does for each enemy and frame: a path query to its goal and a straight walk
// toward the next corner, the cone, and every 0.2 s the search.
void BM_PeerLevelPeerWork(benchmark::State& state) {
    World world;
    std::string why;
    const int count = static_cast<int>(state.range(0));
    const std::optional<Layout> layout = startPeerLevel(count, why);
    if (!layout) {
        state.SkipWithError(why.c_str());
        return;
    }
    // One frame wakes and starts everything; then nothing of the game runs but what is below.
    world.step(kFrame);
    struct Walker {
        Transform* body;
        EnemyFieldOfView* cone;
        const std::vector<glm::vec3>* goals;
        std::size_t goal = 0;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < count; ++i) {
        GameObject* enemy = world.findObject("Enemy" + std::to_string(i));
        enemy->getComponent<EnemyController>()->enabled(false);
        enemy->getComponent<NavMeshAgent>()->enabled(false);
        walkers.push_back({&enemy->transform(),
                           enemy->getComponent<EnemyController>()->EnemySight.get(),
                           &layout->enemies[static_cast<std::size_t>(i)].goals});
    }
    const float speed = layout->agent.at("speed").get<float>();
    NavPath path;
    int frameIndex = 0;
    auto frame = [&] {
        for (Walker& w : walkers) {
            const glm::vec3 goal = (*w.goals)[w.goal];
            Navigation::CalculatePath(w.body->position(), goal, path);
            if (path.corners.size() >= 2) {
                const glm::vec3 toCorner = path.corners[1] - w.body->position();
                const float distance = glm::length(toCorner);
                if (distance > 1e-6f) {
                    w.body->position(w.body->position() +
                                     toCorner * (std::min(speed * kFrame, distance) / distance));
                    w.body->rotation(
                        glm::quat(glm::vec3(0, std::atan2(toCorner.x, toCorner.z), 0)));
                }
            }
            if (glm::distance(w.body->position(), goal) < kArrived)
                w.goal = (w.goal + 1) % w.goals->size();
            w.cone->DrawFieldOfView();
            if (frameIndex % kSearchFrames == 0) w.cone->FindVisibleTargets();
        }
        ++frameIndex;
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    measureFrames(state, frame);
}

// The peer level drawn at 720 x 1280 as the game draws a level, while the enemies patrol: the
// time from the draw to the frame shown, the wait for the GPU included; the game's step is left
// out, as the peer's script time is.
void BM_PeerLevelRender(benchmark::State& state) {
    Window window;
    Renderer renderer(window);
    if (!bench::openOffscreen(state, window, renderer)) return;
    {
        World world;
        const glm::ivec2 drawable = window.drawableSize();
        Canvas::setScreenSize(drawable.x, drawable.y);
        std::string why;
        if (!startPeerLevel(static_cast<int>(state.range(0)), why, true)) {
            state.SkipWithError(why.c_str());
            return;
        }
        SceneRenderer sceneRenderer(renderer);
        const auto step = [&] { world.step(kFrame); };
        const auto draw = [&] {
            sceneRenderer.draw();
            window.swap();
            window.finish();
        };
        for (int i = 0; i < kWarmUpFrames; ++i) {
            step();
            draw();
        }
        bench::timeFrames(state, step, draw);
    }
}

// Every enemy of the full level standing at its start, looking at its first goal.
struct StandingCones {
    World world;
    std::vector<EnemyFieldOfView*> cones;
    std::string why;

    bool load() {
        if (!startPeerLevel(std::nullopt, why)) return false;
        world.step(kFrame);
        for (GameObject* enemy : world.roots()) {
            auto* controller = enemy->getComponent<EnemyController>();
            if (!controller) continue;
            controller->enabled(false);
            cones.push_back(controller->EnemySight.get());
        }
        return true;
    }
};

// One enemy's cone, drawn: its rays, the edge search and the mesh.
void BM_PeerCone(benchmark::State& state) {
    StandingCones level;
    if (!level.load()) {
        state.SkipWithError(level.why.c_str());
        return;
    }
    std::size_t i = 0;
    for (auto _ : state)
        level.cones[i++ % level.cones.size()]->DrawFieldOfView();
}

// The same rays the cone casts, from the same eyes at the same angles, and nothing else.
void BM_PeerConeBareRays(benchmark::State& state) {
    StandingCones level;
    if (!level.load()) {
        state.SkipWithError(level.why.c_str());
        return;
    }
    struct Cast {
        bool hit;
        float distance;
    };
    std::size_t i = 0;
    for (auto _ : state) {
        const EnemyFieldOfView& cone = *level.cones[i++ % level.cones.size()];
        const glm::vec3 eye = cone.transform().position();
        const float yaw = cone.transform().eulerAngles().y;
        auto cast = [&](float degrees) {
            const float radians = glm::radians(degrees);
            const glm::vec3 dir(std::sin(radians), 0, std::cos(radians));
            const auto hit = Physics::Raycast(eye, dir, cone.viewRadius, cone.obstacleMask);
            return Cast{hit.has_value(), hit ? hit->distance : cone.viewRadius};
        };
        const float width = 2 * cone.viewAngle;
        const int steps = static_cast<int>(std::lround(width * cone.meshResolution));
        const float stepAngle = width / static_cast<float>(steps);
        Cast previous{};
        for (int s = 0; s <= steps; ++s) {
            const float angle = yaw - cone.viewAngle + stepAngle * static_cast<float>(s);
            const Cast now = cast(angle);
            const bool jumps =
                std::abs(previous.distance - now.distance) > cone.edgeDistanceThreshold;
            if (s > 0 && (previous.hit != now.hit || (previous.hit && now.hit && jumps))) {
                float low = angle - stepAngle, high = angle;
                for (int k = 0; k < cone.edgeResolveIterations; ++k) {
                    const float mid = (low + high) / 2;
                    const Cast between = cast(mid);
                    const bool exceeded =
                        std::abs(previous.distance - between.distance) > cone.edgeDistanceThreshold;
                    (between.hit == previous.hit && !exceeded ? low : high) = mid;
                }
            }
            previous = now;
        }
    }
}

void registerAll() {
    for (auto [name, run] : {std::pair{"BM_PeerLevelGame", &BM_PeerLevelGame},
                             std::pair{"BM_PeerLevelPeerWork", &BM_PeerLevelPeerWork}}) {
        benchmark::RegisterBenchmark(name, run)
            ->ArgName("enemies")
            ->Args({1})
            ->Args({4})
            ->Args({16})
            ->Args({50})
            ->Args({64})
            ->Iterations(kMeasuredFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("BM_PeerLevelRender", BM_PeerLevelRender)
        ->ArgName("enemies")
        ->Args({1})
        ->Args({4})
        ->Args({16})
        ->Args({50})
        ->Args({64})
        ->Iterations(kMeasuredFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (auto [name, run] : {std::pair{"BM_PeerCone", &BM_PeerCone},
                             std::pair{"BM_PeerConeBareRays", &BM_PeerConeBareRays}}) {
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
    }
}

const bool registered = (registerAll(), true);

}  // namespace
