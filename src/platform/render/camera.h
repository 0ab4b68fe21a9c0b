#pragma once

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

// The world is left-handed as the scenes were made: +x right, +y up, +z forward. A camera
// looks along its rotated +z with its rotated +y up.
struct Camera {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float verticalFov = 60.0f;  // degrees
    float nearPlane = 0.3f;     // metres, > 0
    float farPlane = 1000.0f;   // metres, > nearPlane
    glm::vec4 background{0.19f, 0.3f, 0.47f, 1.0f};
};

glm::mat4 viewMatrix(const Camera& camera);
// aspect is width / height of the viewport.
glm::mat4 projectionMatrix(const Camera& camera, float aspect);

}  // namespace platform
