#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "platform/loop/time.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60;

// Objects with one running tween each, a mix of the kinds the interface uses; long enough that
// none ends while measured.
std::vector<GameObject*> startLongTweens(World& world, int count, float& sink) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.createObject();
        objects.push_back(&o);
        switch (i % 4) {
            case 0:
                Tweens::moveLocalX(o, 500, 1e6f).ease(Ease::OutBack);
                break;
            case 1:
                Tweens::scale(o, glm::vec3(2), 1e6f).ease(Ease::Spring);
                break;
            case 2:
                Tweens::move(o, glm::vec3(1, 2, 3), 1e6f);
                break;
            default:
                Tweens::value(o, 0, 1000, 1e6f, [&sink](float v) { sink = v; }).realTime();
                break;
        }
    }
    return objects;
}

// One frame of the world with 1,000 running tweens.
void Frame1000Tweens(benchmark::State& state) {
    Time::reset();
    World world;
    float sink = 0;
    startLongTweens(world, 1000, sink);
    for (auto _ : state) {
        world.step(kFrame);
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(Frame1000Tweens)->Unit(benchmark::kMicrosecond);

// The same frame and objects without tweens: the difference is the tween phase.
void Frame1000ObjectsNoTweens(benchmark::State& state) {
    Time::reset();
    World world;
    for (int i = 0; i < 1000; ++i)
        world.createObject();
    for (auto _ : state)
        world.step(kFrame);
}
BENCHMARK(Frame1000ObjectsNoTweens)->Unit(benchmark::kMicrosecond);

// 1,000 short tweens that each start a new one when they end: about 100 ends and starts a frame.
void Frame1000TweensRestarting(benchmark::State& state) {
    Time::reset();
    World world;
    std::function<void(GameObject&)> pulse = [&pulse](GameObject& o) {
        const float to = o.transform().localScale().x > 1.1f ? 1.0f : 1.2f;
        Tweens::scale(o, glm::vec3(to), 10 * kFrame).onComplete([&pulse, &o] { pulse(o); });
    };
    for (int i = 0; i < 1000; ++i) {
        GameObject& o = world.createObject();
        pulse(o);
        if (i % 10 == 0) world.step(kFrame);  // stagger the ends
    }
    for (auto _ : state)
        world.step(kFrame);
}
BENCHMARK(Frame1000TweensRestarting)->Unit(benchmark::kMicrosecond);

}  // namespace
