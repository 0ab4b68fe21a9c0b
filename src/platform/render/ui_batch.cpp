/*
 * Gathers 2D triangles on the CPU and draws them in the order they were added. Rectangles and
 * quads are cut into triangles that all pass through addTriangle, which keeps the vertex list and
 * the per-texture ranges in step; draw then uploads every vertex at once and issues one call per
 * range. init needs a current GL context and must come before the first draw with content. Drawing
 * does not empty the batch, so clear has to run before new content is gathered.
 */
#include "platform/render/ui_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

namespace platform {

namespace {

// Where a ray from the centre of the unit square at a clock angle (0 up, clockwise, screen y
// down) leaves the square.
glm::vec2 squareEdge(float angle) {
    const glm::vec2 dir{std::sin(angle), -std::cos(angle)};
    // Stretches the longer component to 0.5: at 45 degrees dir is (0.71, -0.71), reach is 0.71 and
    // the result is the corner (1, 0).
    const float reach = 0.5f / std::max(std::abs(dir.x), std::abs(dir.y));
    return glm::vec2(0.5f) + dir * reach;
}

}  // namespace

UiBatch::~UiBatch() {
    // The zero checks let a batch that was never initialised be destroyed without any GL call.
    if (vbo_ != 0) gl::DeleteBuffers(1, &vbo_);
    if (vao_ != 0) gl::DeleteVertexArrays(1, &vao_);
}

void UiBatch::init() {
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // Locations 0, 1 and 2 must match kUiVertex. The vertex array records them with the buffer
    // bound now, so both binds come first.
    gl::floatAttribute(0, 2, stride, offsetof(Vertex, position));
    gl::floatAttribute(1, 2, stride, offsetof(Vertex, uv));
    gl::floatAttribute(2, 4, stride, offsetof(Vertex, colour));
    gl::BindVertexArray(0);
}

void UiBatch::clear() {
    vertices_.clear();
    ranges_.clear();
}

void UiBatch::addTriangle(const Vertex& a, const Vertex& b, const Vertex& c,
                          const UiTexture& texture) {
    // Only the last range may grow, because joining an earlier one would change what covers what:
    // textures 5, 5, 0, 5 make three ranges. The range opens before the insert so that first is
    // its own first vertex.
    if (ranges_.empty() || ranges_.back().texture != texture.id)
        ranges_.push_back({texture.id, static_cast<GLsizei>(vertices_.size()), 0});
    vertices_.insert(vertices_.end(), {a, b, c});
    ranges_.back().count += 3;
}

void UiBatch::addRect(glm::vec2 position, glm::vec2 size, glm::vec4 colour,
                      const UiTexture& texture) {
    const glm::vec2 p1 = position + size;
    const Vertex topLeft{position, texture.uvMin, colour};
    const Vertex topRight{{p1.x, position.y}, {texture.uvMax.x, texture.uvMin.y}, colour};
    const Vertex bottomRight{p1, texture.uvMax, colour};
    const Vertex bottomLeft{{position.x, p1.y}, {texture.uvMin.x, texture.uvMax.y}, colour};
    addTriangle(topLeft, topRight, bottomRight, texture);
    addTriangle(topLeft, bottomRight, bottomLeft, texture);
}

void UiBatch::addQuad(const UiQuad& quad, const UiTexture& texture) {
    const float amount =
        quad.fill == FillMethod::None ? 1.0f : std::clamp(quad.fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f || quad.colour.a <= 0.0f) return;

    // The shape in the rectangle's own unit square, (0, 0) top-left.
    std::vector<glm::vec2> fan;
    if (quad.fill == FillMethod::Radial && amount < 1.0f) {
        // Half a turn ends at pi, past the corners at 45 and 135 degrees: the fan is centre, top
        // middle, (1, 0), (1, 1), (0.5, 1), three triangles.
        const float end = glm::two_pi<float>() * amount;
        fan.push_back({0.5f, 0.5f});
        fan.push_back({0.5f, 0.0f});
        for (int corner = 0; corner < 4; ++corner) {
            const float angle = glm::quarter_pi<float>() * static_cast<float>(2 * corner + 1);
            if (angle >= end) break;
            fan.push_back(squareEdge(angle));
        }
        fan.push_back(squareEdge(end));
    } else {
        // Texture coordinates follow the same unit square, so a partial fill crops the picture
        // instead of squeezing it.
        const float right = quad.fill == FillMethod::Horizontal ? amount : 1.0f;
        fan = {{0.0f, 0.0f}, {right, 0.0f}, {right, 1.0f}, {0.0f, 1.0f}};
    }

    const glm::vec2 centre = quad.rect.position + quad.rect.size * 0.5f;
    const float radians = glm::radians(quad.rotation);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Turns about the full rectangle's centre, even for a partial fill. At 90 degrees (1, 0)
    // becomes (0, -1), which is up on screen.
    auto vertex = [&](glm::vec2 unit) {
        const glm::vec2 local = quad.rect.position + unit * quad.rect.size - centre;
        // Counter-clockwise on a y-down screen.
        const glm::vec2 turned{local.x * c + local.y * s, -local.x * s + local.y * c};
        return Vertex{centre + turned, texture.uvMin + unit * (texture.uvMax - texture.uvMin),
                      quad.colour};
    };
    const Vertex first = vertex(fan[0]);
    // Radial fans share the centre, so a fill past half, which is not convex, is still covered
    // without overlap.
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        addTriangle(first, vertex(fan[i]), vertex(fan[i + 1]), texture);
    }
}

// Blending and the programs' uniforms are left as they are and must be set beforehand.
void UiBatch::draw(const Programs& programs) {
    if (vertices_.empty()) return;
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Replacing the whole store lets the driver hand out fresh memory while earlier draws still
    // read the old.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                   vertices_.data(), GL_STREAM_DRAW);
    gl::ActiveTexture(GL_TEXTURE0);
    for (const Range& range : ranges_) {
        if (range.texture == 0) {
            gl::UseProgram(programs.plain);
        } else {
            gl::UseProgram(programs.textured);
            gl::BindTexture(GL_TEXTURE_2D, range.texture);
        }
        gl::DrawArrays(GL_TRIANGLES, range.first, range.count);
    }
    gl::BindVertexArray(0);
}

}  // namespace platform
