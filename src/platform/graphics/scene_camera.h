#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace platform {

// The view the scene is drawn from: its object's position and rotation, looking along +z.
class SceneCamera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 200;
    glm::vec4 background{0.55f, 0.78f, 0.95f, 1};
    // A directional light for the scene, travelling along this direction.
    glm::vec3 lightDirection{0.3f, -1, 0.5f};

    // Where a world point lands on a screen of `screen` pixels (y down), as drawn; none when
    // it lies behind the camera.
    std::optional<glm::vec2> worldToScreen(glm::vec3 point, glm::vec2 screen) const;

    // The first active camera of the current world, or null.
    static SceneCamera* main();

    static void Reflect(TypeBuilder<SceneCamera>& type);
};

}  // namespace platform
