/*
 * Measures turning scene text into live objects: the text is generated once, then each pass parses
 * it, builds and activates the objects, and empties the world.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/loop/time.h"
#include "platform/object/data_node.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"

using namespace platform;

namespace {

class Crate : public Component {
  public:
    float weight = 1;
    glm::vec3 tint{1};
    Ref<GameObject> neighbour;
    static void Reflect(TypeBuilder<Crate>& type) {
        type.field("weight", &Crate::weight)
            .field("tint", &Crate::tint)
            .field("neighbour", &Crate::neighbour);
    }
};
REGISTER_COMPONENT(Crate);

std::string sceneOf(int objects) {
    std::string text = R"({"name": "Bench", "objects": [)";
    for (int i = 0; i < objects; ++i) {
        if (i) text += ",";
        // Rows hold 40 objects, so object 85 stands at x = 5, z = 2. Each names the next as its
        // neighbour and the last wraps round to o0, so all references but that one point at an
        // object further on in the text.
        text +=
            R"({"id": "o)" + std::to_string(i) + R"(", "name": "Crate", "position": [)" +
            std::to_string(i % 40) + ", 0, " + std::to_string(i / 40) +
            R"(], "components": [{"type": "Crate", "fields": {"weight": 2.5, "tint": [1, 0.5, 0],
                "neighbour": "o)" +
            std::to_string((i + 1) % objects) + R"("}}]})";
    }
    return text + "]}";
}

// Parsing and building a 1,000-object scene, then freeing it.
void BM_Load1000ObjectScene(benchmark::State& state) {
    Time::reset();
    World world;
    const std::string text = sceneOf(1000);
    for (auto _ : state) {
        DataNode scene;
        std::string error;
        DataNode::parse(text, "bench.json", scene, error);
        SceneLoader loader(world);
        loader.buildScene(scene);
        loader.activateBuilt();
        // Clearing is not timed, but without it objects would pile up from pass to pass.
        state.PauseTiming();
        world.clearScene();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Load1000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace
