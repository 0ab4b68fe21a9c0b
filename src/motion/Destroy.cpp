/*
 * Passes the owning object and the reflected delay to the current world's destroy once, at start.
 */
#include "motion/Destroy.h"

#include "platform/scene/world.h"

REGISTER_COMPONENT(Destroy);

void Destroy::Reflect(platform::TypeBuilder<Destroy>& type) {
    type.field("timeToDestroy", &Destroy::timeToDestroy);
}

void Destroy::onStart() {
    platform::World::current().destroy(gameObject(), timeToDestroy);
}
