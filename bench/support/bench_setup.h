#pragma once

// What the drawing and level benchmarks set up the same way: a phone-sized window on the
// software rasteriser, and a level loaded afresh.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_manager.h"

namespace bench {

// Opens a window (720 x 1280 unless asked) drawn by Mesa's software rasteriser with no display,
// whatever the machine has, and readies the renderer made on it. Skips the benchmark, saying
// why, and returns false when either fails.
inline bool openOffscreen(benchmark::State& state, platform::Window& window,
                          platform::Renderer& renderer, int width = 720, int height = 1280) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (auto error = window.open({"bench", width, height, false})) {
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

// Reports frame times in milliseconds as their median and 90th percentile.
inline void reportFrames(benchmark::State& state, std::vector<double> frameMs) {
    if (frameMs.empty()) return;
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["median_ms"] = frameMs[frameMs.size() / 2];
    state.counters["p90_ms"] = frameMs[frameMs.size() * 9 / 10];
}

// Runs untimed() then times frame() once an iteration, and reports the frame times.
template <class Untimed, class Frame>
void timeFrames(benchmark::State& state, Untimed untimed, Frame frame) {
    std::vector<double> frameMs;
    for (auto _ : state) {
        untimed();
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count() / 1000.0);
        frameMs.push_back(took.count());
    }
    reportFrames(state, std::move(frameMs));
}

}  // namespace bench
