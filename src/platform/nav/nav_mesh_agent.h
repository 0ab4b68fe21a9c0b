#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "platform/nav/nav_crowd.h"
#include "platform/object/component.h"

namespace platform {

class NavScene;

// Walks its object over the scene's navigation mesh: the crowd moves it after every update and
// writes its position and facing to the transform. It joins when enabled (or once the mesh is
// built) at the mesh point under its transform, and leaves when disabled or destroyed.
class NavMeshAgent : public Component {
  public:
    float speed = 3.5f;             // units per second; read by every crowd step, so may change
    float acceleration = 8.0f;      // units per second², also used to brake
    float angularSpeed = 120.0f;    // degrees per second
    float stoppingDistance = 0.0f;  // units short of the destination it comes to rest
    float radius = 0.5f;            // units, for steering around other agents
    float height = 2.0f;            // units
    bool updateRotation = true;     // the crowd writes the facing; off, the owner turns it
    // acceleration, angularSpeed, stoppingDistance, radius and height are read when it joins.

    // Walks toward the mesh point nearest `point`; false when not on the mesh or `point` is off it.
    bool SetDestination(glm::vec3 point);
    // A stopped agent brakes to a halt and keeps its destination for when it goes on.
    bool isStopped() const { return stopped_; }
    void isStopped(bool value) { stopped_ = value; }
    glm::vec3 velocity() const;  // units per second
    // Along its path to the destination; 0 with none.
    float remainingDistance() const;
    // Moves at once to the mesh point nearest `point`, at rest, keeping its destination; false
    // (nothing moved) when not on the mesh or `point` is off it.
    bool Warp(glm::vec3 point);
    bool isOnNavMesh() const { return crowdId_.has_value(); }

    void onEnable() override;
    void onDisable() override;

    static void Reflect(TypeBuilder<NavMeshAgent>& type);

  private:
    friend class NavScene;

    NavAgentParams params() const;

    NavScene* scene_ = nullptr;  // while enabled; the scene service outlives every object
    std::optional<NavAgentId> crowdId_;
    bool stopped_ = false;
};

}  // namespace platform
