#include "platform/render/camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

namespace platform {

glm::mat4 viewMatrix(const Camera& camera) {
    const glm::mat3 basis = glm::mat3_cast(camera.rotation);
    const glm::vec3 right = basis[0];
    const glm::vec3 up = basis[1];
    const glm::vec3 forward = basis[2];
    // GL clip space looks down -z, so forward maps to -z while right stays +x: this is the
    // left-to-right-handed flip, which is why front faces wind clockwise on screen.
    glm::mat4 view(1.0f);
    for (int i = 0; i < 3; ++i) {
        view[i][0] = right[i];
        view[i][1] = up[i];
        view[i][2] = -forward[i];
    }
    view[3][0] = -glm::dot(right, camera.position);
    view[3][1] = -glm::dot(up, camera.position);
    view[3][2] = glm::dot(forward, camera.position);
    return view;
}

glm::mat4 projectionMatrix(const Camera& camera, float aspect) {
    return glm::perspective(glm::radians(camera.verticalFov), aspect, camera.nearPlane,
                            camera.farPlane);
}

}  // namespace platform
