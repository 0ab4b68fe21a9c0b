#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace platform {

// The geometry of an object: a primitive from the scene file, or triangles set by code.
class MeshFilter : public Component {
  public:
    enum class Primitive : std::int32_t {
        None = 0,
        Box = 1,
        Sphere = 2,
        Capsule = 3,
        Cylinder = 4,
        Disc = 5,
        Ring = 6
    };
    Primitive primitive = Primitive::None;
    glm::vec3 size{1};         // box edges; cylinder/capsule: x = diameter, y = height
    float radius = 0.5f;       // sphere, disc and ring outer radius
    float innerRadius = 0.4f;  // ring
    float fill = 1;            // ring sweep, [0, 1]
    std::string meshName;      // what code looks the mesh up by ("FOVMesh")

    // Replaces the geometry with triangles built at run time; normals are recomputed. Copied
    // into the buffers already held, so geometry redrawn every frame allocates nothing.
    void setTriangles(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    bool hasTriangles() const { return !vertices_.empty(); }
    // Grows whenever the geometry changes, so a renderer knows to upload it again.
    std::uint64_t version() const { return version_; }
    void changed() { ++version_; }

    static void Reflect(TypeBuilder<MeshFilter>& type);

  private:
    std::vector<glm::vec3> vertices_;
    std::vector<int> triangles_;
    std::uint64_t version_ = 1;
};

template <>
struct EnumRange<MeshFilter::Primitive> {
    static constexpr auto first = MeshFilter::Primitive::None, last = MeshFilter::Primitive::Ring;
};

}  // namespace platform
