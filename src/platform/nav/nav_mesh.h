#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "platform/nav/nav_path.h"

namespace platform {

// How the walkable surface is carved out of the level geometry. World units, angle in degrees.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;   // clearance kept from walls and edges
    float agentHeight = 2.0f;   // headroom under ceilings
    float maxClimb = 0.4f;      // highest step walked up or down
    float maxSlope = 45.0f;     // steepest walkable incline, degrees
    float cellSize = 1.0f / 6;  // horizontal voxel size: finer follows walls closer, builds slower
    float cellHeight = 0.1f;    // vertical voxel size
};

struct NavMeshBuildResult;

// A walkable surface and the path queries on it. Main thread only.
class NavMesh {
  public:
    // Builds from a triangle soup (three indices per triangle; upward faces counter-clockwise
    // seen from above). Fails with a message on bad input or when nothing is walkable.
    static NavMeshBuildResult build(std::span<const glm::vec3> vertices,
                                    std::span<const int> triangles,
                                    const NavMeshBuildSettings& settings = {});

    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    ~NavMesh();

    // Shortest path over all areas into `path`. from and to snap to the nearest mesh point within
    // 2 units across and 4 up or down. True for a complete or partial path.
    bool calculatePath(glm::vec3 from, glm::vec3 to, NavPath& path) const;

    const NavMeshBuildSettings& settings() const;
    int polygonCount() const;

  private:
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;

    friend class NavCrowd;
};

struct NavMeshBuildResult {
    std::optional<NavMesh> mesh;
    std::string error;  // why the build failed; empty on success
};

}  // namespace platform
