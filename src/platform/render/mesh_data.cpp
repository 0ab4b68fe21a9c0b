/*
 * Builds triangle meshes in memory: a few primitives, and geometry handed in as vertices and
 * indices. Round solids are made by sweeping rows of vertices about the y axis and adding flat
 * fans for caps, while boxes are made of separate quads. Each helper appends to the mesh and
 * offsets its indices by the vertices already there, so shapes can be put together from several
 * calls. The winding is chosen so that the front face agrees with the stored normal. Supplied
 * triangles are instead filtered by index first and then given normals computed from their faces.
 */
#include "platform/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/app/log.h"

namespace platform {

namespace {

// A flat quad about centre with half-axes u and v; its front faces cross(u, v).
void addQuad(MeshData& mesh, glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    // The half-axes must be non-zero and not parallel, or the cross product has no direction to
    // normalise.
    const glm::vec3 normal = glm::normalize(glm::cross(u, v));
    const glm::vec3 corners[4] = {centre - u - v, centre - u + v, centre + u + v, centre + u - v};
    // Texture u grows along the half-axis u, and texture v falls along the half-axis v, so the
    // corner at -u + v shows the image's top-left.
    const glm::vec2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        mesh.positions.push_back(corners[i]);
        mesh.normals.push_back(normal);
        mesh.uvs.push_back(uvs[i]);
    }
    // The first triangle's edges are 2u + 2v and 2v, whose cross product is 4 * cross(u, v), the
    // same way as the normal.
    mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// Angle 0 is +z and a quarter turn is +x; the result has unit length.
glm::vec3 yawDirection(float angle) {
    return {std::sin(angle), 0.0f, std::cos(angle)};
}

// Rows of vertices from top to bottom, each a circle about y; joins consecutive rows.
struct LatheRow {
    float y;
    float radius;
    glm::vec3 normalScale;  // a row's normal is (dir.x * s.x, s.y, dir.z * s.z)
};

// Needs at least two rows, since the v coordinate divides by rows.size() - 1, and a positive
// number of segments. Rows of zero radius, as at a pole, keep a full set of vertices and so give
// some triangles without area.
void addLathe(MeshData& mesh, const std::vector<LatheRow>& rows, int segments) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    // The first column is repeated at the end because the seam needs both u = 0 and u = 1: 24
    // segments make 25 columns.
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int s = 0; s <= segments; ++s) {
            const float angle = glm::two_pi<float>() * static_cast<float>(s) / segments;
            const glm::vec3 dir = yawDirection(angle);
            const LatheRow& row = rows[r];
            mesh.positions.push_back({dir.x * row.radius, row.y, dir.z * row.radius});
            mesh.normals.push_back(glm::normalize(glm::vec3(
                dir.x * row.normalScale.x, row.normalScale.y, dir.z * row.normalScale.z)));
            mesh.uvs.push_back({static_cast<float>(s) / segments,
                                static_cast<float>(r) / static_cast<float>(rows.size() - 1)});
        }
    }
    for (std::uint32_t r = 0; r + 1 < rows.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a and b are neighbours in the upper row, with c and d below them. With 4 segments,
            // base 0, r = 1 and s = 2 they are 7, 8, 12 and 13, giving 7, 12, 8 and 8, 12, 13.
            // That order faces away from the axis when the rows run from top to bottom.
            const std::uint32_t a = base + r * columns + s;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + columns;
            const std::uint32_t d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    }
}

// A fan in the plane y, facing +y (up) or -y.
void addCap(MeshData& mesh, float y, float radius, int segments, bool up) {
    // The cap has its own rim vertices, even where it meets a side wall, so its normals stay flat
    // and the edge looks sharp.
    const auto centre = static_cast<std::uint32_t>(mesh.positions.size());
    const glm::vec3 normal{0.0f, up ? 1.0f : -1.0f, 0.0f};
    mesh.positions.push_back({0.0f, y, 0.0f});
    mesh.normals.push_back(normal);
    mesh.uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const glm::vec3 dir = yawDirection(glm::two_pi<float>() * static_cast<float>(s) / segments);
        mesh.positions.push_back({dir.x * radius, y, dir.z * radius});
        mesh.normals.push_back(normal);
        // Maps the disc into the texture square with +z at the top edge and +x at the right.
        mesh.uvs.push_back({0.5f + dir.x * 0.5f, 0.5f - dir.z * 0.5f});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t a = centre + 1 + s;
        if (up) {
            // Rim vertices run from +z towards +x, and cross(z, x) is +y, so this order faces up;
            // the other branch swaps two indices to face down.
            mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
        } else {
            mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
        }
    }
}

// Both ends are included: two rings for the top half give polar angles 0, 45 and 90 degrees, with
// radii 0, about 0.707 and 1 times the radius. Each half therefore carries its own equator row.
std::vector<LatheRow> hemisphereRows(float radius, float centreY, int rings, bool top) {
    std::vector<LatheRow> rows;
    for (int i = 0; i <= rings; ++i) {
        // Polar angle from +y: [0, pi/2] for the top half, [pi/2, pi] for the bottom.
        const float t = static_cast<float>(i) / rings;
        const float polar = glm::half_pi<float>() * (top ? t : 1.0f + t);
        const float s = std::sin(polar);
        const float c = std::cos(polar);
        rows.push_back({centreY + radius * c, radius * s, {s, c, s}});
    }
    return rows;
}

}  // namespace

MeshData MeshData::box(glm::vec3 size) {
    MeshData mesh;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    // In each call the cross product of the last two arguments points the same way as the centre,
    // so all six faces look outwards. Swapping a pair would turn that face inside out. The quads
    // share no vertices, which keeps the edges hard.
    addQuad(mesh, x, y, z);
    addQuad(mesh, -x, z, y);
    addQuad(mesh, y, z, x);
    addQuad(mesh, -y, x, z);
    addQuad(mesh, z, x, y);
    addQuad(mesh, -z, y, x);
    return mesh;
}

// Rows run from pole to pole. The defaults of 24 segments and 16 rings give 17 rows of 25
// vertices, 425 in all.
MeshData MeshData::sphere(float radius, int segments, int rings) {
    MeshData mesh;
    std::vector<LatheRow> rows;
    rings = std::max(rings, 3);
    for (int i = 0; i <= rings; ++i) {
        const float polar = glm::pi<float>() * static_cast<float>(i) / rings;
        const float s = std::sin(polar);
        const float c = std::cos(polar);
        // For a sphere about the origin the normal is the position divided by the radius, hence
        // the scale {s, c, s}.
        rows.push_back({radius * c, radius * s, {s, c, s}});
    }
    addLathe(mesh, rows, std::max(segments, 3));
    return mesh;
}

MeshData MeshData::capsule(float radius, float height, int segments, int rings) {
    MeshData mesh;
    // The distance from the middle to each hemisphere's centre: height 2 with radius 0.5 gives
    // 0.5, so the top is at y = 1. A height below twice the radius gives 0, and the shape is then
    // a full sphere, taller than asked.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    // The rings are shared between the halves, with at least 2 each; the default 16 becomes 8 and
    // 8.
    const int halfRings = std::max(rings / 2, 2);
    std::vector<LatheRow> rows = hemisphereRows(radius, half, halfRings, true);
    // The seam between the two hemispheres is the straight middle section.
    const std::vector<LatheRow> bottom = hemisphereRows(radius, -half, halfRings, false);
    rows.insert(rows.end(), bottom.begin(), bottom.end());
    addLathe(mesh, rows, std::max(segments, 3));
    return mesh;
}

MeshData MeshData::cylinder(float radius, float height, int segments) {
    MeshData mesh;
    // Clamped once here because the side and both caps must use the same count for their rims to
    // meet.
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // The scale {1, 0, 1} keeps the side normals horizontal; the caps bring their own vertical
    // ones.
    addLathe(mesh, {{h, radius, {1, 0, 1}}, {-h, radius, {1, 0, 1}}}, segments);
    addCap(mesh, h, radius, segments, true);
    addCap(mesh, -h, radius, segments, false);
    return mesh;
}

MeshData MeshData::disc(float radius, int segments) {
    MeshData mesh;
    addCap(mesh, 0.0f, radius, std::max(segments, 3), true);
    return mesh;
}

MeshData MeshData::ring(float innerRadius, float outerRadius, float fill, int segments) {
    MeshData mesh;
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill <= 0.0f) return mesh;
    // Keeps the step size near that of a full ring: 48 segments at fill 0.3 give 14.4, rounded up
    // to 15 steps of 7.2 degrees. A tiny fill still gets one step.
    const int steps =
        std::max(1, static_cast<int>(std::ceil(static_cast<float>(std::max(segments, 3)) * fill)));
    const float sweep = glm::two_pi<float>() * fill;
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    for (int k = 0; k <= steps; ++k) {
        const glm::vec3 dir = yawDirection(sweep * static_cast<float>(k) / steps);
        // Inner before outer, so even vertices lie on the inner edge and odd ones on the outer.
        // The indices below depend on this.
        for (float r : {innerRadius, outerRadius}) {
            const glm::vec3 p = dir * r;
            mesh.positions.push_back(p);
            mesh.normals.push_back(up);
            // Scaled by the outer radius, which must not be zero, so the ring shows the matching
            // part of an image laid over the whole disc.
            mesh.uvs.push_back({0.5f + p.x / (2 * outerRadius), 0.5f - p.z / (2 * outerRadius)});
        }
    }
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(steps); ++k) {
        // For k = 1 the vertices are 2, 3, 4 and 5, giving triangles 2, 3, 4 and 4, 3, 5, both
        // facing +y.
        const std::uint32_t a = 2 * k, b = a + 1, c = a + 2, d = a + 3;
        mesh.indices.insert(mesh.indices.end(), {a, b, c, c, b, d});
    }
    return mesh;
}

MeshData MeshData::fromTriangles(std::span<const glm::vec3> vertices,
                                 std::span<const int> triangles) {
    MeshData mesh;
    mesh.positions.assign(vertices.begin(), vertices.end());
    mesh.uvs.assign(vertices.size(), glm::vec2(0.0f));
    mesh.indices.reserve(triangles.size());
    // A negative index wraps to a huge one here and is dropped below with the others.
    for (int index : triangles)
        mesh.indices.push_back(static_cast<std::uint32_t>(index));
    // Comes before the normals so that they are computed from the triangles that remain. The
    // vertices are all kept, even those no triangle uses any more.
    mesh.dropInvalidTriangles();
    mesh.recalculateNormals();
    return mesh;
}

void MeshData::recalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // This method can be called on indices that haven't been filtered, so bad triangles are
        // skipped rather than read out of bounds.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Left unnormalised on purpose of weighting: its length is twice the triangle's area, so a
        // right triangle with legs of 2 counts 4 against 1 for one with legs of 1.
        const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (glm::vec3& n : normals) {
        const float length = glm::length(n);
        // Vertices that no triangle uses, or whose faces cancel out, have no direction; they get
        // +y instead of a division by almost zero.
        n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

// Compacts the list in place: kept never passes i, so no triangle is overwritten before it is
// read. With 10 indices and a bad second triangle, 6 remain and 4 are dropped, the bad 3 and the
// single leftover.
std::size_t MeshData::dropInvalidTriangles() {
    const std::size_t before = indices.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < positions.size() && indices[i + 1] < positions.size() &&
            indices[i + 2] < positions.size()) {
            std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(i), 3,
                        indices.begin() + static_cast<std::ptrdiff_t>(kept));
            kept += 3;
        }
    }
    indices.resize(kept);
    const std::size_t dropped = before - kept;
    if (dropped > 0) {
        logError("mesh: dropped " + std::to_string(dropped) + " of " + std::to_string(before) +
                 " triangle indices (out of range for " + std::to_string(positions.size()) +
                 " vertices, or not a multiple of 3)");
    }
    return dropped;
}

}  // namespace platform
