/*
 * Checks the data MeshData builds, with no renderer involved: winding against stored normals for
 * solid and flat shapes, where a partly filled ring lies, and what fromTriangles keeps of a raw
 * index list. The tests share no state.
 */
#include "platform/render/mesh_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace platform {
namespace {

struct PrimitiveCase {
    std::string name;
    MeshData mesh;
    bool flatFacingUp;  // else closed about the origin
};

// Culling keeps only front faces, so a primitive wound the wrong way would vanish; shading
// needs the stored normals on the same side.
TEST(MeshDataTest, PrimitivesFaceOutwardWithMatchingNormals) {
    const std::vector<PrimitiveCase> cases = {
        {"box", MeshData::box({1.0f, 2.0f, 3.0f}), false},
        {"sphere", MeshData::sphere(0.5f), false},
        {"capsule", MeshData::capsule(0.5f, 2.0f), false},
        {"cylinder", MeshData::cylinder(0.5f, 2.0f), false},
        {"disc", MeshData::disc(1.0f), true},
        {"ring", MeshData::ring(0.8f, 1.0f), true},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData& m = c.mesh;
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        int checked = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const glm::vec3 a = m.positions[m.indices[i]];
            const glm::vec3 b = m.positions[m.indices[i + 1]];
            const glm::vec3 v = m.positions[m.indices[i + 2]];
            const glm::vec3 face = glm::cross(b - a, v - a);
            if (glm::length(face) < 1e-8f) continue;  // the poles' slivers
            // For a convex solid centred on the origin, a triangle's centroid itself points
            // outward. On a box 1 wide, a triangle of the +x side has its centroid at x = 0.5, so
            // its cross product must lean towards +x.
            const glm::vec3 outward = c.flatFacingUp ? glm::vec3(0, 1, 0) : (a + b + v) / 3.0f;
            ASSERT_GT(glm::dot(face, outward), 0.0f) << "triangle " << i / 3;
            for (int k = 0; k < 3; ++k) {
                ASSERT_GT(glm::dot(m.normals[m.indices[i + k]], face), 0.0f)
                    << "triangle " << i / 3;
            }
            ++checked;
        }
        // Without this count, a mesh with no indices or with nothing but slivers would pass.
        EXPECT_GT(checked, 0);
    }
}

TEST(MeshDataTest, RingFillSweepsClockwiseFromForward) {
    const MeshData quarter = MeshData::ring(0.5f, 1.0f, 0.25f);
    ASSERT_FALSE(quarter.indices.empty());
    // A quarter turn from +z to +x stays where both are positive. The loop reads positions, not
    // indices, so vertices left over from the unfilled part would fail too.
    for (const glm::vec3& p : quarter.positions) {
        EXPECT_GE(p.x, -1e-5f);
        EXPECT_GE(p.z, -1e-5f);
    }
    EXPECT_TRUE(MeshData::ring(0.5f, 1.0f, 0.0f).indices.empty());
}

TEST(MeshDataTest, FanFromTrianglesFacesUpAndDropsBadIndices) {
    // A vision cone as the game builds it: the origin, then rays swept clockwise seen from above.
    std::vector<glm::vec3> vertices = {{0, 0, 0}};
    std::vector<int> triangles;
    for (int i = 0; i <= 4; ++i) {
        const float angle = glm::radians(-45.0f + 22.5f * static_cast<float>(i));
        vertices.push_back({std::sin(angle) * 3, 0, std::cos(angle) * 3});
        // Ray i sits at index i + 1, after the origin, so i = 1 joins the first two rays as {0, 1,
        // 2}.
        if (i > 0) triangles.insert(triangles.end(), {0, i, i + 1});
    }
    const MeshData fan = MeshData::fromTriangles(vertices, triangles);
    ASSERT_EQ(fan.normals.size(), vertices.size());
    for (const glm::vec3& n : fan.normals)
        EXPECT_NEAR(n.y, 1.0f, 1e-5f);

    // With six vertices, 99 is past the end and -1 before the start, and the final 0, 1 is an
    // incomplete triangle. The four good triangles must stay as they were.
    triangles.insert(triangles.end(), {0, 2, 99, 0, -1, 1, 0, 1});
    const MeshData bad = MeshData::fromTriangles(vertices, triangles);
    EXPECT_EQ(bad.indices, fan.indices);
}

}  // namespace
}  // namespace platform
