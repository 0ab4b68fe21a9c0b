#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace platform {

enum class NavPathStatus {
    Complete,  // the corners end at the goal
    Partial,   // the goal is unreachable: the corners end at the closest reachable point
    Invalid,   // no path: the start or the goal is off the mesh
};

// A path's corners in world space, start first and end last. Meant to be reused across queries.
struct NavPath {
    std::vector<glm::vec3> corners;
    NavPathStatus status = NavPathStatus::Invalid;
};

}  // namespace platform
