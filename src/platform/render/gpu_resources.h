#pragma once

// Private to render/: the meshes and textures living on the GPU, behind generation-checked
// handles so that a stale handle finds nothing instead of another object.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/gl.h"
#include "platform/render/mesh_data.h"
#include "platform/render/render_types.h"

namespace platform {

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    // A sphere holding every vertex, in the mesh's own space: what lies wholly off screen is
    // never sent.
    glm::vec3 boundsCentre{0.0f};
    float boundsRadius = 0.0f;
    bool faceted = false;  // every triangle flat: its three normals agree
    std::uint32_t generation = 1;
    bool live = false;
};

struct GpuTexture {
    GLuint id = 0;
    glm::ivec2 size{0};
    std::uint32_t generation = 1;
    bool live = false;
};

template <class Slot>
struct SlotPool {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;

    std::uint32_t acquire() {
        if (!free.empty()) {
            const std::uint32_t index = free.back();
            free.pop_back();
            slots[index].live = true;
            return index;
        }
        slots.emplace_back();
        slots.back().live = true;
        return static_cast<std::uint32_t>(slots.size() - 1);
    }
    template <class Handle>
    Slot* find(Handle handle) {
        if (handle.index >= slots.size()) return nullptr;
        Slot& slot = slots[handle.index];
        return slot.live && slot.generation == handle.generation ? &slot : nullptr;
    }
    void release(std::uint32_t index) {
        const std::uint32_t next = slots[index].generation + 1;
        slots[index] = Slot{};
        slots[index].generation = next;
        free.push_back(index);
    }
};

class GpuResources {
  public:
    GpuResources() = default;
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    MeshHandle createMesh(const MeshData& data);
    GpuMesh* findMesh(MeshHandle handle) { return meshes_.find(handle); }
    // The slot behind an index taken from a live handle earlier; may have died since.
    const GpuMesh& meshAt(std::uint32_t index) const { return meshes_.slots[index]; }
    void destroyMesh(MeshHandle handle);
    // Interleaves the geometry into the mesh's buffers, making them on first use.
    void upload(GpuMesh& mesh, const MeshData& data);
    static void release(GpuMesh& mesh);

    // Straight-alpha RGBA, rows from the top; stored premultiplied.
    TextureHandle createTexture(int width, int height, std::span<const std::uint8_t> rgba);
    const GpuTexture* findTexture(TextureHandle handle) { return textures_.find(handle); }
    void destroyTexture(TextureHandle handle);

  private:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
    };

    SlotPool<GpuMesh> meshes_;
    SlotPool<GpuTexture> textures_;
    std::vector<Vertex> scratch_;
};

}  // namespace platform
