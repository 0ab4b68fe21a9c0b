#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {

// Triangle geometry on the CPU. A front face is the side cross(b - a, c - a) points to, which in
// the left-handed world is the side that sees a, b, c clockwise.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;      // one per position, or empty (+y)
    std::vector<glm::vec2> uvs;          // one per position, or empty; (0, 0) is the top-left
    std::vector<std::uint32_t> indices;  // three per triangle

    // Every primitive is centred on the origin; counts of segments are clamped to at least 3.
    static MeshData box(glm::vec3 size);
    static MeshData sphere(float radius, int segments = 24, int rings = 16);
    // Along y; height is the full length including both caps.
    static MeshData capsule(float radius, float height, int segments = 24, int rings = 16);
    static MeshData cylinder(float radius, float height, int segments = 24);
    // Flat in the xz plane, facing +y.
    static MeshData disc(float radius, int segments = 32);
    // Flat in the xz plane, facing +y; fill in [0, 1] sweeps from +z clockwise seen from above.
    static MeshData ring(float innerRadius, float outerRadius, float fill = 1.0f,
                         int segments = 48);

    // Geometry built at run time; triangles with an index outside the vertices are dropped with
    // one logged line, and normals are recomputed.
    static MeshData fromTriangles(std::span<const glm::vec3> vertices,
                                  std::span<const int> triangles);

    // Smooth normals: each vertex gets the area-weighted mean of its faces' normals.
    void recalculateNormals();
    // Drops triangles that index past the vertices and a trailing partial triangle; returns
    // how many indices were removed.
    std::size_t dropInvalidTriangles();
};

}  // namespace platform
