/*
 * Signs the obstacle up with the current world's NavScene on enable and out again on disable,
 * clearing the pointer so that a repeated disable does nothing.
 */
#include "platform/nav/nav_mesh_obstacle.h"

#include "platform/nav/nav_scene.h"
#include "platform/scene/world.h"

namespace platform {

REGISTER_COMPONENT(NavMeshObstacle);

void NavMeshObstacle::onEnable() {
    scene_ = &World::current().extension<NavScene>();
    scene_->add(*this);
}

void NavMeshObstacle::onDisable() {
    if (scene_) scene_->remove(*this);
    scene_ = nullptr;
}

void NavMeshObstacle::Reflect(TypeBuilder<NavMeshObstacle>& type) {
    type.field("radius", &NavMeshObstacle::radius).field("height", &NavMeshObstacle::height);
}

}  // namespace platform
