/*
 * Keeps its object, and with it the references to the two services, in place when another scene is
 * loaded over the current one.
 */
#include "core/ReferenceLinker.h"

#include "platform/scene/world.h"
#include "services/AdsManager.h"
#include "services/FBManager.h"

REGISTER_COMPONENT(ReferenceLinker);

void ReferenceLinker::Reflect(platform::TypeBuilder<ReferenceLinker>& type) {
    type.field("fBManager", &ReferenceLinker::fBManager)
        .field("adsManager", &ReferenceLinker::adsManager);
}

void ReferenceLinker::onAwake() {
    platform::World::current().keepAcrossLoads(gameObject());
}
