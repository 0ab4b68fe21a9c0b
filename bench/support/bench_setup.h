#pragma once

// What the drawing and level benchmarks set up the same way: a phone-sized window on the
// software rasteriser, and a level loaded afresh.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_manager.h"

namespace bench {

// Opens a 720 x 1280 window drawn by Mesa's software rasteriser with no display, whatever the
// machine has, and readies the renderer made on it. Skips the benchmark, saying why, and
// returns false when either fails.
inline bool openOffscreen(benchmark::State& state, platform::Window& window,
                          platform::Renderer& renderer) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (auto error = window.open({"bench", 720, 1280, false})) {
        state.SkipWithError(error->c_str());
        return false;
    }
    if (auto error = renderer.init()) {
        state.SkipWithError(error->c_str());
        return false;
    }
    return true;
}

// Loads a scene of the build list into the current world as the game loads it, with game time
// from zero and nothing stored. Skips the benchmark and returns false when it does not load.
inline bool loadLevel(benchmark::State& state, const std::string& scene) {
    platform::Time::reset();
    platform::Prefs::deleteAll();
    std::string error;
    std::vector<std::string> errors;
    if (!platform::SceneManager::loadBuildList(error) ||
        !platform::SceneManager::loadNow(scene, errors)) {
        state.SkipWithError((scene + " does not load").c_str());
        return false;
    }
    return true;
}

}  // namespace bench
