/*
 * Loads a camera's settings from scene files and finds the one to draw with.
 */
#include "platform/graphics/scene_camera.h"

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

SceneCamera* SceneCamera::main() {
    if (!World::exists()) return nullptr;
    // With several enabled cameras the first in findComponents order wins; disabled ones are
    // passed over.
    for (SceneCamera* camera : World::current().findComponents<SceneCamera>())
        if (camera->enabled()) return camera;
    return nullptr;
}

}  // namespace platform
