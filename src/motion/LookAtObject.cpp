/*
 * Turns the object toward its target on each update; start fills an empty target from the main
 * camera, and with neither one it logs an error and updates do nothing.
 */
#include "motion/LookAtObject.h"

#include "platform/app/log.h"
#include "platform/graphics/scene_camera.h"

REGISTER_COMPONENT(LookAtObject);

void LookAtObject::Reflect(platform::TypeBuilder<LookAtObject>& type) {
    type.field("target", &LookAtObject::target);
}

void LookAtObject::onStart() {
    if (target) return;
    if (platform::SceneCamera* camera = platform::SceneCamera::main())
        target = &camera->transform();
    else
        platform::logError(gameObject().name + ": LookAtObject.target is not set and no camera");
}

void LookAtObject::onUpdate() {
    if (target) transform().lookAt(target->position());
}
