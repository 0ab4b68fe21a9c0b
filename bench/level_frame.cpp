#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/app/input.h"
#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "player/PlayerController.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One headless frame of the first level while the player acts on a spot: the action's ring,
// the HUD bars and the doing-action event all run every frame.
void BM_Level1FrameWhileActing(benchmark::State& state) {
    Time::reset();
    Prefs::deleteAll();
    World world;
    std::string error;
    std::vector<std::string> errors;
    if (!SceneManager::loadBuildList(error) || !SceneManager::loadNow("Level1", errors)) {
        state.SkipWithError("Level1 does not load");
        return;
    }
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

}  // namespace
