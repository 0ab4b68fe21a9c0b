#pragma once

#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

// One directional light plus a flat ambient term.
struct DirectionalLight {
    glm::vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels; any length > 0
    glm::vec3 colour{0.8f};
    glm::vec3 ambient{0.4f};
};

// Colour is straight (not premultiplied) RGBA in [0, 1]; alpha below 1 draws blended.
struct Material {
    glm::vec4 colour{1.0f};
    bool lit = true;
};

// Handles to GPU objects owned by the renderer; a default handle refers to nothing.
struct MeshHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};
struct TextureHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

// What a textured quad shows: an emoji (its first symbol), else a texture, else plain colour.
struct Picture {
    std::string_view emoji;
    TextureHandle texture;
};

}  // namespace platform
