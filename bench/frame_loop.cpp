#include <benchmark/benchmark.h>

#include "platform/loop/time.h"
#include "platform/scene/world.h"

using namespace platform;

namespace {

class Spinner : public Component {
  public:
    float angle = 0;
    void onUpdate() override { angle += Time::deltaTime(); }
};

// One frame of a world of 10,000 objects, each with a trivial per-frame component.
void BM_FrameOf10000Objects(benchmark::State& state) {
    Time::reset();
    World world;
    for (int i = 0; i < 10000; ++i)
        world.createObject("Object").addComponent<Spinner>();
    world.step(1.0f / 60.0f);  // past the starts
    for (auto _ : state)
        world.step(1.0f / 60.0f);
}
BENCHMARK(BM_FrameOf10000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
