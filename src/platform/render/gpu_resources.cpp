/*
 * Creates, fills and deletes the OpenGL buffers and textures behind mesh and texture handles. Each
 * kind lives in a slot pool, and a handle pairs a slot index with that slot's generation, which
 * goes up on release so that old handles stop matching. Mesh data passes through upload, which
 * interleaves it, filters bad indices and works out the bounds and flatness of the result. Texture
 * pixels are checked and premultiplied before they are sent. Every creation, upload and deletion
 * calls OpenGL, so the context must be current, including when the object is destroyed.
 */
#include "platform/render/gpu_resources.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/app/log.h"

namespace platform {

GpuResources::~GpuResources() {
    // Free slots need no test here, because release skips a mesh whose vao is 0.
    for (GpuMesh& mesh : meshes_.slots)
        release(mesh);
    for (GpuTexture& texture : textures_.slots) {
        if (texture.live) gl::DeleteTextures(1, &texture.id);
    }
}

MeshHandle GpuResources::createMesh(const MeshData& data) {
    const std::uint32_t index = meshes_.acquire();
    // This reference points into the slots vector, so it holds only until another acquire, which
    // may grow the vector.
    GpuMesh& mesh = meshes_.slots[index];
    upload(mesh, data);
    return {index, mesh.generation};
}

void GpuResources::destroyMesh(MeshHandle handle) {
    GpuMesh* mesh = meshes_.find(handle);
    if (mesh == nullptr) return;
    // The GL objects go first: releasing the slot overwrites it with a fresh one and would lose
    // their names.
    release(*mesh);
    meshes_.release(handle.index);
}

void GpuResources::release(GpuMesh& mesh) {
    // A vao of 0 marks a mesh without GL objects, which makes a second release harmless.
    if (mesh.vao == 0) return;
    gl::DeleteBuffers(1, &mesh.vbo);
    gl::DeleteBuffers(1, &mesh.ibo);
    gl::DeleteVertexArrays(1, &mesh.vao);
    mesh.vao = mesh.vbo = mesh.ibo = 0;
    mesh.indexCount = 0;
}

// Can be called again on the same mesh: the GL objects are kept, and the contents, bounds and
// faceted flag are replaced.
void GpuResources::upload(GpuMesh& mesh, const MeshData& data) {
    if (mesh.vao == 0) {
        gl::GenVertexArrays(1, &mesh.vao);
        gl::GenBuffers(1, &mesh.vbo);
        gl::GenBuffers(1, &mesh.ibo);
        gl::BindVertexArray(mesh.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        // The vertex array remembers this element buffer binding, so later uploads reach the index
        // buffer by binding the vertex array alone.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        gl::floatAttribute(0, 3, stride, offsetof(Vertex, position));
        gl::floatAttribute(1, 3, stride, offsetof(Vertex, normal));
        gl::floatAttribute(2, 2, stride, offsetof(Vertex, uv));
    }
    // The vertex count follows positions; missing or short normals and uvs are filled with +y and
    // (0, 0).
    scratch_.resize(data.positions.size());
    for (std::size_t i = 0; i < data.positions.size(); ++i) {
        scratch_[i] = {data.positions[i],
                       i < data.normals.size() ? data.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f),
                       i < data.uvs.size() ? data.uvs[i] : glm::vec2(0.0f)};
    }
    // The GPU must never fetch past the vertices, so bad indices are checked here too.
    const MeshData* source = &data;
    MeshData checked;
    // With 3 positions, indices 0, 1, 3 fail this test. Only then is a copy made, so good meshes
    // don't pay for one.
    const bool inRange = std::all_of(data.indices.begin(), data.indices.end(),
                                     [&](std::uint32_t i) { return i < data.positions.size(); });
    if (!inRange || data.indices.size() % 3 != 0) {
        // Positions are copied as well because dropInvalidTriangles compares the indices with
        // their count.
        checked.positions = data.positions;
        checked.indices = data.indices;
        checked.dropInvalidTriangles();
        source = &checked;
    }
    gl::BindVertexArray(mesh.vao);
    // Unlike the element buffer, the GL_ARRAY_BUFFER binding isn't part of the vertex array, so it
    // must be bound each time.
    gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    // A fresh store each time lets the driver hand over new memory instead of waiting for
    // the GPU to finish with the old contents.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(Vertex)),
                   scratch_.data(), GL_DYNAMIC_DRAW);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(source->indices.size() * sizeof(std::uint32_t)),
                   source->indices.data(), GL_DYNAMIC_DRAW);
    // Unbound so that a later element buffer binding elsewhere can't change this mesh's vertex
    // array.
    gl::BindVertexArray(0);
    mesh.indexCount = static_cast<GLsizei>(source->indices.size());

    glm::vec3 low(0.0f), high(0.0f);
    // Starting from the first point rather than zero keeps the origin out of the box; an empty
    // mesh gets a zero sphere at the origin.
    if (!data.positions.empty()) low = high = data.positions.front();
    for (const glm::vec3& p : data.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // The centre is the middle of the bounding box and the radius reaches the farthest vertex:
    // points at x = 0 and x = 2 give centre 1 and radius 1. The sphere holds every vertex but
    // needn't be the smallest that does.
    mesh.boundsCentre = (low + high) * 0.5f;
    mesh.boundsRadius = 0.0f;
    for (const glm::vec3& p : data.positions)
        mesh.boundsRadius = std::max(mesh.boundsRadius, glm::distance(p, mesh.boundsCentre));

    const auto normalAt = [&](std::uint32_t i) { return scratch_[i].normal; };
    // Compares normals exactly and stops at the first triangle that differs; a mesh with no
    // triangles counts as faceted. It must read the filtered indices, since scratch_ is accessed
    // without a bounds check.
    mesh.faceted = true;
    for (std::size_t i = 0; i + 2 < source->indices.size() && mesh.faceted; i += 3) {
        const glm::vec3 n = normalAt(source->indices[i]);
        mesh.faceted =
            normalAt(source->indices[i + 1]) == n && normalAt(source->indices[i + 2]) == n;
    }
}

TextureHandle GpuResources::createTexture(int width, int height,
                                          std::span<const std::uint8_t> rgba) {
    // Signs are tested first, as a negative size would turn huge in the cast to size_t. Bytes
    // beyond the needed count are ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        logError("texture: " + std::to_string(rgba.size()) + " bytes cannot fill " +
                 std::to_string(width) + "x" + std::to_string(height) + " RGBA pixels");
        // A default handle has generation 0 while slots start at 1, so looking it up finds
        // nothing.
        return {};
    }
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    std::vector<std::uint8_t> premultiplied(rgba.begin(),
                                            rgba.begin() + static_cast<std::ptrdiff_t>(bytes));
    // Adding 127 rounds to nearest: a channel of 3 at alpha 128 gives (384 + 127) / 255 = 2, where
    // plain division gives 1. Doing this before the mipmaps are made keeps the colour of
    // transparent pixels from bleeding into the smaller levels.
    for (std::size_t i = 0; i < premultiplied.size(); i += 4) {
        const unsigned alpha = premultiplied[i + 3];
        for (std::size_t c = 0; c < 3; ++c) {
            premultiplied[i + c] =
                static_cast<std::uint8_t>((premultiplied[i + c] * alpha + 127) / 255);
        }
    }
    const std::uint32_t index = textures_.acquire();
    GpuTexture& texture = textures_.slots[index];
    texture.size = {width, height};
    gl::GenTextures(1, &texture.id);
    gl::BindTexture(GL_TEXTURE_2D, texture.id);
    // Declares the rows tightly packed. The setting is global and stays at 1 afterwards, and the
    // texture stays bound.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   premultiplied.data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Must follow the upload of level 0; the minifying filter above needs the full chain of levels
    // to sample from.
    gl::GenerateMipmap(GL_TEXTURE_2D);
    return {index, texture.generation};
}

void GpuResources::destroyTexture(TextureHandle handle) {
    const GpuTexture* texture = textures_.find(handle);
    if (texture == nullptr) return;
    // As with meshes, the GL name is deleted before the slot that holds it is reset.
    gl::DeleteTextures(1, &texture->id);
    textures_.release(handle.index);
}

}  // namespace platform
