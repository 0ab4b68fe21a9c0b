#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/camera.h"
#include "platform/render/mesh_data.h"
#include "platform/render/render_types.h"
#include "platform/render/ui_types.h"

namespace platform {

class Window;

// Draws frames into a window: begin(), submissions, end(), then the window's swap(). Nothing
// reaches the GPU before end(). Every call needs the window's context current; destroy the
// renderer before the window closes.
class Renderer {
  public:
    explicit Renderer(Window& window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shaders and opens the fonts; returns what is missing or broken.
    std::optional<std::string> init();

    MeshHandle createMesh(const MeshData& data);
    // Replaces the geometry (the one present at end() is drawn); cheap enough for every frame.
    void updateMesh(MeshHandle mesh, const MeshData& data);
    void destroyMesh(MeshHandle mesh);
    // Straight-alpha RGBA bytes, rows from the top; needs width * height * 4 of them.
    TextureHandle createTexture(int width, int height, std::span<const std::uint8_t> rgba);
    void destroyTexture(TextureHandle texture);

    void begin(const Camera& camera, const DirectionalLight& light);
    // How many pixels a ball of radius metres at centre spans from its middle to its rim in
    // this frame's view, for building round meshes no finer than the screen shows.
    float pixelRadius(glm::vec3 centre, float radius) const;
    // Opaque materials draw first, translucent ones after them, farthest first; whatever lies
    // wholly out of view is skipped.
    void draw(MeshHandle mesh, const Material& material, const glm::mat4& model);
    // An unlit picture height metres tall (its width keeps the picture's aspect), centred at
    // centre and turned to face the point toward.
    void sprite(const Picture& picture, glm::vec3 centre, float height, glm::vec3 toward,
                glm::vec4 colour = glm::vec4(1.0f));
    // A white disc fading to clear at its rim, for soft particles.
    TextureHandle softDisc() const;
    // A one-pixel debug line, hidden by opaque geometry in front of it.
    void line(glm::vec3 from, glm::vec3 to, glm::vec4 colour);
    // A dark radial-gradient disc of radius metres lying just above the ground point;
    // opacity in [0, 1] at its centre.
    void blobShadow(glm::vec3 ground, float radius, float opacity = 0.5f);

    // Interface drawing in drawable pixels, over the scene, in call order.
    void quad(const UiQuad& quad);
    // Lines break at '\n' and wrap at spaces to the rectangle's width, outline included; each
    // line is aligned on its own. A text whose lines are still taller than the rectangle is set
    // smaller until it fits, down to half its size.
    void text(std::string_view utf8, const Rect& rect, const TextStyle& style);
    // Width of the widest line by the height of all lines, in pixels, as text() sets it in a
    // rectangle of that size.
    glm::vec2 measureText(std::string_view utf8, const TextStyle& style,
                          glm::vec2 box = glm::vec2(std::numeric_limits<float>::infinity()));

    void end();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
