/*
 * Measures whole frames, simulation and drawing together, of a level in which two particle effects
 * never run out. The setup opens an offscreen window, loads the level, lets it settle, adds the
 * effects and draws some frames untimed. The timed loop then records each frame separately, so
 * that the median and the 95th percentile can be reported beside the benchmark's own average.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "motion/Destroy.h"
#include "platform/graphics/scene_renderer.h"
#include "platform/particles/particle_emitter.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/prefab.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "player/PlayerController.h"
#include "support/bench_setup.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A frame of the first level, stepped and drawn at 720 x 1280 on the software rasteriser, while
// a fart cloud and a vomit gush keep going beside the character: simulation, billboards and
// blending of two actions' particles on top of the level and its HUD.
void LevelFrameWithTwoActionsParticles(benchmark::State& state) {
    // Declaration order matters here: locals are destroyed in reverse, so the scene renderer and
    // the world go before the renderer, and the renderer before its window.
    Window window;
    Renderer renderer(window);
    if (!bench::openOffscreen(state, window, renderer)) return;
    const glm::ivec2 size = window.drawableSize();
    Canvas::setScreenSize(size.x, size.y);

    World world;
    if (!bench::loadLevel(state, "Level1")) return;
    if (GameObject* tutorial = world.findObject("Tutorial")) tutorial->setActive(false);
    for (int i = 0; i < 120; ++i)
        world.step(kFrame);
    const PlayerController* player = GameManager::instance->player.get();
    for (const char* effect : {"prefabs/FartParticles.json", "prefabs/VomitParticles.json"}) {
        std::string error;
        const Prefab prefab = Prefab::load(effect, error);
        // A prefab that failed to load becomes a null object, so the check below handles it and
        // reports the loader's message.
        GameObject* made =
            prefab ? instantiate(prefab, player->transform().position() + glm::vec3(0, 1, 0),
                                 glm::quat(1, 0, 0, 0))
                   : nullptr;
        if (!made) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Kept going for the whole measurement.
        if (Destroy* timer = made->getComponent<Destroy>()) timer->enabled(false);
    }
    // Runs after both effects exist, so it reaches their emitters; it also sets any emitter the
    // level itself contains.
    for (ParticleEmitter* emitter : world.findComponents<ParticleEmitter>())
        emitter->looping = true;

    SceneRenderer scene(renderer);
    for (int i = 0; i < 60; ++i) {
        world.step(kFrame);
        scene.draw();
        window.swap();
    }
    // Measured frames end with finish() too, so the first of them starts from the same state as
    // the rest.
    window.finish();

    std::vector<double> frameMs;
    std::size_t particles = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.step(kFrame);
        scene.draw();
        window.swap();
        window.finish();
        frameMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    // Counted once after the loop, so this is the number alive after the last frame, not a sum
    // over frames.
    for (ParticleEmitter* emitter : world.findComponents<ParticleEmitter>())
        particles += emitter->particles().size();
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["median_ms"] = frameMs[frameMs.size() / 2];
    // Needs the sorted list. With 300 frames the index is 300 * 95 / 100 = 285, and the median
    // above is at 150; multiplying first keeps the integer division from giving 0.
    state.counters["p95_ms"] = frameMs[frameMs.size() * 95 / 100];
    state.counters["particles"] = static_cast<double>(particles);
}
BENCHMARK(LevelFrameWithTwoActionsParticles)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
