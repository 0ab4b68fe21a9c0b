#include "platform/nav/nav_mesh_geometry.h"

namespace platform {

void NavMeshGeometry::addBox(glm::vec3 center, glm::quat rotation, glm::vec3 halfExtents) {
    const glm::vec3 x = rotation * glm::vec3(halfExtents.x, 0, 0);
    const glm::vec3 y = rotation * glm::vec3(0, halfExtents.y, 0);
    const glm::vec3 z = rotation * glm::vec3(0, 0, halfExtents.z);
    // Each face's (u, v) pair has u × v along the outward normal.
    addQuad(center + x, y, z);
    addQuad(center - x, z, y);
    addQuad(center + y, z, x);
    addQuad(center - y, x, z);
    addQuad(center + z, x, y);
    addQuad(center - z, y, x);
}

void NavMeshGeometry::addFloor(glm::vec3 center, glm::quat rotation, glm::vec2 halfSize) {
    addQuad(center, rotation * glm::vec3(0, 0, halfSize.y), rotation * glm::vec3(halfSize.x, 0, 0));
}

// Two triangles wound so that the face normal is u × v, the side walkability is judged by.
void NavMeshGeometry::addQuad(glm::vec3 center, glm::vec3 u, glm::vec3 v) {
    const int first = static_cast<int>(vertices_.size());
    vertices_.push_back(center - u - v);
    vertices_.push_back(center + u - v);
    vertices_.push_back(center + u + v);
    vertices_.push_back(center - u + v);
    for (int i : {0, 1, 2, 0, 2, 3})
        triangles_.push_back(first + i);
}

}  // namespace platform
