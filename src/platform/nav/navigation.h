#pragma once

// Navigation for the game: build a mesh from level geometry, query paths, move agents.

#include <glm/vec3.hpp>

#include "platform/nav/bezier_path.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_geometry.h"
#include "platform/nav/nav_path.h"
#include "platform/nav/nav_scene.h"

namespace platform {

// Path queries on the current scene's navigation mesh.
class Navigation {
  public:
    // Shortest path over all areas into `path` (see NavMesh::calculatePath); false, with an empty
    // invalid path, when the scene has no mesh.
    static bool CalculatePath(glm::vec3 from, glm::vec3 to, NavPath& path);
};

}  // namespace platform
