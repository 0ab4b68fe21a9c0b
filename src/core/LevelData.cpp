/*
 * Formats level data errors into one log line and decodes a template's rotation on its own,
 * through a minimal load context.
 */
#include "core/LevelData.h"

#include <string>

#include "platform/app/log.h"
#include "platform/object/component.h"
#include "platform/scene/prefab.h"

void reportLevelDataError(const platform::Component& component, std::string_view field,
                          std::string_view why) {
    // Gives, for example: object 'Hub', GameManager.uiManager: is not set.
    platform::logError("object '" + component.gameObject().name + "', " + component.type().name +
                       "." + std::string(field) + ": " + std::string(why));
}

namespace {

// Reads one value outside a scene load; the template was checked when it was loaded.
class DetachedContext : public platform::LoadContext {
  public:
    platform::GameObject* resolve(std::string_view) override { return nullptr; }
    // No scene load will come back to run it later, so a deferred step runs at once.
    void defer(std::function<void()> step) override { step(); }
    void error(const platform::DataNode&, std::string_view) override {}
};

}  // namespace

glm::quat templateRotation(const platform::Prefab& prefab) {
    glm::quat rotation{1, 0, 0, 0};
    if (!prefab) return rotation;
    const platform::DataNode node = prefab.root().get("rotation");
    // A missing template or rotation leaves the identity set above.
    if (node.isNull()) return rotation;
    DetachedContext context;
    platform::FieldCodec<glm::quat>::read(node, rotation, context);
    return rotation;
}
