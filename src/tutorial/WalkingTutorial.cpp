/*
 * Starts a fixed tutorial step when the player leaves the trigger, then destroys its own object.
 */
#include "tutorial/WalkingTutorial.h"

#include "platform/app/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/world.h"
#include "tutorial/TutorialManager.h"

REGISTER_COMPONENT(WalkingTutorial);

void WalkingTutorial::Reflect(platform::TypeBuilder<WalkingTutorial>& type) {
    type.field("tutorial", &WalkingTutorial::tutorial);
}

void WalkingTutorial::onTriggerExit(platform::Collider& other) {
    if (other.gameObject().tag != "Player") return;
    // Indexes count from 0, so the tutorial needs at least four steps.
    if (tutorial)
        tutorial->StartTutorialStep(3);
    else
        platform::logError(gameObject().name + ": WalkingTutorial.tutorial is not set");
    // Destroying the zone makes this a one-time trigger, even when no tutorial is set.
    platform::World::current().destroy(gameObject());
}
