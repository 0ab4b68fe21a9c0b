#pragma once

#include <string>
#include <vector>

#include "platform/object/data_node.h"
#include "platform/object/ref.h"

namespace platform {

class GameObject;
class Transform;
class World;

// Builds objects from scene and prefab files into the current world. All or nothing: on any
// content error nothing is left behind and every error line names the file, the JSON path and
// the reason.
class SceneLoader {
  public:
    explicit SceneLoader(World& world) : world_(world) {}

    // Every object of a scene document ({"name":..., "objects": [...]}), built but not yet
    // activated, so a scene change can refuse a bad file before the old scene goes.
    bool buildScene(const DataNode& scene);
    // Runs the hooks of what buildScene made, in file order.
    void activateBuilt();
    // One object tree (a prefab root); the new root is returned through root.
    bool loadTree(const DataNode& object, Transform* parent, GameObject*& root);

    const std::vector<std::string>& errors() const { return errors_; }

  private:
    World& world_;
    std::vector<std::string> errors_;
    std::vector<Ref<GameObject>> builtRoots_;
};

}  // namespace platform
