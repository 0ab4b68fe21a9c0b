// Feeds arbitrary bytes to the scene and prefab loader, as a scene file and as a prefab root.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/object/data_node.h"
#include "platform/object/game_object.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::DataNode document;
    std::string error;
    if (!platform::DataNode::parse(text, "fuzz.json", document, error)) return 0;
    platform::World world;
    platform::SceneLoader loader(world);
    loader.buildScene(document);
    platform::GameObject* root = nullptr;
    loader.loadTree(document, nullptr, root);
    return 0;
}
