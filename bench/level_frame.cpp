#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "enemies/EnemyController.h"
#include "platform/app/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "player/PlayerController.h"
#include "support/bench_setup.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One headless frame of the first level while the player acts on a spot: the action's ring,
// the HUD bars and the doing-action event all run every frame.
void BM_Level1FrameWhileActing(benchmark::State& state) {
    World world;
    if (!bench::loadLevel(state, "Level1")) return;
    // Walk onto the spot ahead, then stand still until the action starts.
    Input::joystickAxes({0, 1});
    for (int i = 0; i < 30; ++i)
        world.step(kFrame);
    Input::joystickAxes({0, 0});
    GameManager& gm = *GameManager::instance;
    for (int i = 0; i < 120 && !gm.doingAction; ++i)
        world.step(kFrame);
    if (!gm.doingAction) {
        state.SkipWithError("the action did not start");
        return;
    }
    // The action never completes, so every measured frame is a frame of acting.
    gm.player->playerActions[0].TotalActionTime = 1e9f;
    for (auto _ : state)
        world.step(kFrame);
    if (!gm.doingAction) state.SkipWithError("the action stopped while measuring");
}
BENCHMARK(BM_Level1FrameWhileActing)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The level of the build list with the most neighbours, then the most objects.
std::string heaviestLevel() {
    std::string heaviest;
    std::size_t most[2] = {0, 0};
    for (int index = 1; index < SceneManager::sceneCountInBuildSettings(); ++index) {
        World world;
        std::vector<std::string> errors;
        const std::string name = std::to_string(index);
        if (!SceneManager::loadNow(name, errors) || !GameManager::instance ||
            GameManager::instance->isBonusLevel)
            continue;
        const std::size_t weight[2] = {world.findComponents<EnemyController>().size(),
                                       world.objects().size()};
        if (std::lexicographical_compare(most, most + 2, weight, weight + 2)) {
            heaviest = name;
            most[0] = weight[0];
            most[1] = weight[1];
        }
    }
    return heaviest;
}

// One headless frame of the heaviest level once every neighbour is out on patrol: paths,
// steering, cone searches and cone meshes all run every frame.
void BM_HeaviestLevelFrameWhilePatrolling(benchmark::State& state) {
    Input::joystickAxes({0, 0});
    std::string error;
    if (!SceneManager::loadBuildList(error)) {
        state.SkipWithError("no build list");
        return;
    }
    const std::string level = heaviestLevel();
    if (level.empty()) {
        state.SkipWithError("no level loads");
        return;
    }
    World world;
    if (!bench::loadLevel(state, level)) return;
    state.SetLabel(SceneManager::activeSceneName());
    const auto patrolling = [&] {
        for (EnemyController* enemy : world.findComponents<EnemyController>())
            if (!enemy->Active) return false;
        return true;
    };
    for (int i = 0; i < 900 && !patrolling(); ++i)
        world.step(kFrame);
    if (!patrolling()) {
        state.SkipWithError("the neighbours never set out");
        return;
    }
    for (auto _ : state)
        world.step(kFrame);
}
BENCHMARK(BM_HeaviestLevelFrameWhilePatrolling)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
