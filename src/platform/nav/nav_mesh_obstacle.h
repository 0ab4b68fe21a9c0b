#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "platform/nav/nav_crowd.h"
#include "platform/object/component.h"

namespace platform {

class NavScene;

// Something that moves by other means (a character the player steers) and that the scene's
// agents steer round: the crowd learns where it is after every update and never moves it. It
// joins when enabled (or once the mesh is built) and leaves when disabled or destroyed.
class NavMeshObstacle : public Component {
  public:
    float radius = 0.5f;  // units; read when it joins
    float height = 2.0f;  // units; read when it joins

    void onEnable() override;
    void onDisable() override;

    static void Reflect(TypeBuilder<NavMeshObstacle>& type);

  private:
    friend class NavScene;

    NavScene* scene_ = nullptr;  // while enabled; the scene service outlives every object
    std::optional<NavAgentId> crowdId_;
    glm::vec3 lastPosition_{0};  // at the last crowd step, for its velocity
};

}  // namespace platform
