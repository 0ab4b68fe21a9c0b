#pragma once

#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {

// A triangle soup of a level's static colliders, the input of NavMesh::build. World units.
class NavMeshGeometry {
  public:
    // A closed box, outward-facing; its top is walkable when level enough.
    void addBox(glm::vec3 center, glm::quat rotation, glm::vec3 halfExtents);
    // A one-sided rectangle in the local XZ plane, facing local +Y.
    void addFloor(glm::vec3 center, glm::quat rotation, glm::vec2 halfSize);

    std::span<const glm::vec3> vertices() const { return vertices_; }
    // Three vertex indices per triangle.
    std::span<const int> triangles() const { return triangles_; }

  private:
    void addQuad(glm::vec3 center, glm::vec3 u, glm::vec3 v);

    std::vector<glm::vec3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace platform
