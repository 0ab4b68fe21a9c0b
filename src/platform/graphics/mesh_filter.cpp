/*
 * Exposes mesh geometry to scene files and lets code replace it, with a version number that tells
 * the renderer about the change.
 */
#include "platform/graphics/mesh_filter.h"

namespace platform {

REGISTER_COMPONENT(MeshFilter);

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& type) {
    type.field("primitive", &MeshFilter::primitive)
        .field("size", &MeshFilter::size)
        .field("radius", &MeshFilter::radius)
        .field("innerRadius", &MeshFilter::innerRadius)
        .field("fill", &MeshFilter::fill)
        .field("meshName", &MeshFilter::meshName)
        .field("vertices", &MeshFilter::vertices_)
        .field("triangles", &MeshFilter::triangles_);
}

void MeshFilter::setTriangles(const std::vector<glm::vec3>& vertices,
                              const std::vector<int>& triangles) {
    vertices_.assign(vertices.begin(), vertices.end());
    triangles_.assign(triangles.begin(), triangles.end());
    // Raised even when the new triangles equal the old ones; without it SceneRenderer would go on
    // drawing the mesh it uploaded before.
    ++version_;
}

}  // namespace platform
