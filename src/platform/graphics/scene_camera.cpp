/*
 * Exposes the camera's settings through reflection, projects world points to pixels and picks the
 * camera in use. The projection fills a render Camera from the object's transform and these
 * fields, so it follows both as they change.
 */
#include "platform/graphics/scene_camera.h"

#include "platform/render/camera.h"
#include "platform/scene/world.h"

namespace platform {

REGISTER_COMPONENT(SceneCamera);

void SceneCamera::Reflect(TypeBuilder<SceneCamera>& type) {
    type.field("fieldOfView", &SceneCamera::fieldOfView)
        .field("nearPlane", &SceneCamera::nearPlane)
        .field("farPlane", &SceneCamera::farPlane)
        .field("background", &SceneCamera::background)
        .field("lightDirection", &SceneCamera::lightDirection);
}

std::optional<glm::vec2> SceneCamera::worldToScreen(glm::vec3 point, glm::vec2 screen) const {
    Camera camera;
    camera.position = transform().position();
    camera.rotation = transform().rotation();
    camera.verticalFov = fieldOfView;
    camera.nearPlane = nearPlane;
    camera.farPlane = farPlane;
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    const glm::vec4 clip =
        projectionMatrix(camera, aspect) * viewMatrix(camera) * glm::vec4(point, 1);
    // Testing w before the divide keeps points behind the eye from landing mirrored on the screen.
    if (clip.w <= 0) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // On 800 x 600, ndc (0, 0) gives (400, 300) and ndc y = 1 gives row 0.
    return glm::vec2((ndc.x + 1) * 0.5f * screen.x, (1 - ndc.y) * 0.5f * screen.y);
}

SceneCamera* SceneCamera::main() {
    if (!World::exists()) return nullptr;
    for (SceneCamera* camera : World::current().findComponents<SceneCamera>())
        if (camera->enabled()) return camera;
    return nullptr;
}

}  // namespace platform
