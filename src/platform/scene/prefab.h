#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "platform/object/data_node.h"
#include "platform/object/load_context.h"

namespace platform {

class GameObject;
class Transform;

// A template object tree from a prefab file, instantiated as "Name(Clone)".
class Prefab {
  public:
    Prefab() = default;
    // Loads (once per path) a file under the assets folder, e.g. "prefabs/DirtySpot.json".
    static Prefab load(const std::string& assetPath, std::string& error);

    explicit operator bool() const { return root_ != nullptr; }
    const std::string& assetPath() const { return assetPath_; }
    const DataNode& root() const { return *root_; }
    // The template root's own name and local pose, as written in the file.
    std::string name() const;

    // Scene files name the prefab file: "prefabs/DirtySpot.json".
    static void readField(const DataNode& node, Prefab& value, LoadContext& context);

  private:
    std::shared_ptr<const DataNode> root_;
    std::string assetPath_;
};

// A copy of the template at a world pose, as a root object; null (and an error line) on failure.
GameObject* instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation);
// A copy of the template under a parent, keeping the template's local pose.
GameObject* instantiate(const Prefab& prefab, Transform* parent);

}  // namespace platform
