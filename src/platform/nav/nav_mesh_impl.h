#pragma once

// Private to src/platform/nav: shares the Detour objects of a NavMesh with NavCrowd.

#include <memory>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/vec3.hpp>

#include "platform/nav/nav_mesh.h"

namespace platform {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

struct NavMesh::Impl {
    NavMeshBuildSettings settings;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query;
    dtQueryFilter filter;
    int polygonCount = 0;
    std::vector<dtPolyRef> pathPolys;  // scratch for calculatePath
    std::vector<float> pathCorners;    // scratch for calculatePath, xyz per corner
};

// The polygon nearest to `point` within the snap box (0 if none), and the nearest point on it.
dtPolyRef snapToNavMesh(const dtNavMeshQuery& query, const dtQueryFilter& filter, glm::vec3 point,
                        glm::vec3& snapped);

}  // namespace platform
