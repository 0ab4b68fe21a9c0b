/*
 * Passes an agent component's movement requests to the crowd of the scene service. Enabling
 * registers the agent with that service and disabling withdraws it; the service fills in crowdId_
 * once the crowd has taken the agent. Until then the requests return false or zero.
 */
#include "platform/nav/nav_mesh_agent.h"

#include "platform/nav/nav_scene.h"
#include "platform/scene/world.h"

namespace platform {

REGISTER_COMPONENT(NavMeshAgent);

NavAgentParams NavMeshAgent::params() const {
    return {radius, height, speed, acceleration, angularSpeed, stoppingDistance};
}

bool NavMeshAgent::SetDestination(glm::vec3 point) {
    NavCrowd* crowd = scene_ ? scene_->crowd() : nullptr;
    return crowd && crowdId_ && crowd->setDestination(*crowdId_, point);
}

glm::vec3 NavMeshAgent::velocity() const {
    NavCrowd* crowd = scene_ ? scene_->crowd() : nullptr;
    return crowd && crowdId_ ? crowd->velocity(*crowdId_) : glm::vec3(0);
}

float NavMeshAgent::remainingDistance() const {
    NavCrowd* crowd = scene_ ? scene_->crowd() : nullptr;
    return crowd && crowdId_ ? crowd->remainingDistance(*crowdId_) : 0.0f;
}

bool NavMeshAgent::Warp(glm::vec3 point) {
    NavCrowd* crowd = scene_ ? scene_->crowd() : nullptr;
    if (!crowd || !crowdId_ || !crowd->warp(*crowdId_, point)) return false;
    // The crowd may settle on a mesh point other than the one asked for, so its own position is
    // read back. The transform is then right before the next crowd step.
    transform().position(crowd->position(*crowdId_));
    return true;
}

void NavMeshAgent::onEnable() {
    scene_ = &World::current().extension<NavScene>();
    scene_->add(*this);
}

void NavMeshAgent::onDisable() {
    // remove also clears crowdId_, so no id outlives the agent's place in the crowd.
    if (scene_) scene_->remove(*this);
    scene_ = nullptr;
}

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& type) {
    type.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height);
}

}  // namespace platform
