#pragma once

#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {

class NavMesh;

// How one agent moves. World units and seconds.
struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;             // top speed, units per second
    float acceleration = 8.0f;      // units per second², also used to brake
    float angularSpeed = 120.0f;    // how fast it turns to face its motion, degrees per second
    float stoppingDistance = 0.0f;  // comes to rest this far (along the path) from its destination
};

// An agent's handle. Never reused, so a removed agent's id stays dead.
using NavAgentId = int;

// Agents that walk a NavMesh and steer around each other and around the obstacles their owners
// place. Calls with an unknown or removed id do nothing and read zero. Main thread only; the
// mesh must outlive the crowd.
class NavCrowd {
  public:
    explicit NavCrowd(const NavMesh& mesh, int capacity = 64);  // capacity >= 1 agents
    NavCrowd(NavCrowd&&) noexcept;
    NavCrowd& operator=(NavCrowd&&) noexcept;
    ~NavCrowd();

    // Places an agent at the mesh point nearest `position` (snapped as in NavMesh::calculatePath),
    // facing `rotation`'s forward (+Z) turned level. Empty when off the mesh or the crowd is full.
    std::optional<NavAgentId> addAgent(glm::vec3 position, const NavAgentParams& params,
                                       glm::quat rotation = glm::quat(1, 0, 0, 0));
    // Adds a member the agents steer round but that the crowd never moves: its owner places it
    // each step (placeObstacle). Removed like an agent. Empty when off the mesh or full.
    std::optional<NavAgentId> addObstacle(glm::vec3 position, float radius, float height);
    void removeAgent(NavAgentId id);
    // Puts an obstacle at the mesh point nearest `position`, moving at `velocity` (for the agents
    // to anticipate); false (left where it was) when off the mesh or not an obstacle.
    bool placeObstacle(NavAgentId id, glm::vec3 position, glm::vec3 velocity);

    // Walks toward the mesh point nearest `point`; false (destination unchanged) when off the mesh
    // or an obstacle.
    bool setDestination(NavAgentId id, glm::vec3 point);
    void setSpeed(NavAgentId id, float speed);
    // Drops the destination; the agent brakes to a halt.
    void stop(NavAgentId id);
    // Moves the agent at once, at rest, keeping its destination and facing; false when off the
    // mesh or an obstacle.
    bool warp(NavAgentId id, glm::vec3 position);

    glm::vec3 position(NavAgentId id) const;  // on the mesh surface
    glm::vec3 velocity(NavAgentId id) const;  // units per second
    glm::quat rotation(NavAgentId id) const;  // about +Y only
    // Along the agent's path to its destination (or the closest reachable point); 0 with none.
    float remainingDistance(NavAgentId id) const;

    // Advances every agent by dt seconds of game time, clamped to 0.1 s; dt <= 0 does nothing.
    void update(float dt);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
