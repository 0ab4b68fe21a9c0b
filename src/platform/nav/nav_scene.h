#pragma once

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_path.h"
#include "platform/object/ref.h"

namespace platform {

class NavMeshAgent;
class NavMeshObstacle;
class World;

// The navigation of a World: the mesh built from the static solid colliders when a scene has
// loaded (or on first use), and the crowd that moves the enabled NavMeshAgents after each update,
// steering them round the enabled NavMeshObstacles.
// Scene settings "navAgentRadius" and "navAgentHeight" (world units) set the clearance carved out.
class NavScene {
  public:
    explicit NavScene(World& world);
    ~NavScene();
    NavScene(const NavScene&) = delete;
    NavScene& operator=(const NavScene&) = delete;

    static NavScene& current();

    // Builds the mesh anew from the static colliders present now and puts every enabled agent on
    // it. A scene without static colliders has no mesh; a failed build is logged.
    void rebuild();
    // Null when the scene has no mesh.
    const NavMesh* mesh();
    // As NavMesh::calculatePath; false with an empty, invalid path when there is no mesh.
    bool calculatePath(glm::vec3 from, glm::vec3 to, NavPath& path);

    // The crowd the agents are in; null without a mesh.
    NavCrowd* crowd() { return crowd_ ? &*crowd_ : nullptr; }
    // Agents only: an enabled agent is listed, and joins the crowd whenever there is one.
    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);
    // Obstacles likewise; the crowd places each where its transform is before every step.
    void add(NavMeshObstacle& obstacle);
    void remove(NavMeshObstacle& obstacle);

  private:
    void advance();
    void onSceneLoaded();
    void onSceneUnloading();
    void drop();
    void join(NavMeshAgent& agent);
    void join(NavMeshObstacle& obstacle);

    World& world_;
    std::optional<NavMesh> mesh_;
    std::optional<NavCrowd> crowd_;  // after mesh_: the crowd goes first
    std::vector<Ref<NavMeshAgent>> agents_;
    std::vector<Ref<NavMeshObstacle>> obstacles_;
    bool stale_ = true;  // made after the scene loaded: build on first use
    int systemId_ = 0;
};

}  // namespace platform
