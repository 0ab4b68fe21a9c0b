#pragma once

// Private to render/: the frame's 2D triangles in submission order, split into draws only where
// the texture changes.

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/gl.h"
#include "platform/render/ui_types.h"

namespace platform {

// Where a quad's texture coordinates come from. No texture (id 0) draws the plain colour.
struct UiTexture {
    GLuint id = 0;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
};

class UiBatch {
  public:
    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    void init();
    void clear();
    // A rectangle with its rotation and fill.
    void addQuad(const UiQuad& quad, const UiTexture& texture);
    // An axis-aligned rectangle, the common case for glyphs.
    void addRect(glm::vec2 position, glm::vec2 size, glm::vec4 colour, const UiTexture& texture);
    // The textured program and the plain-colour one; both take the screen size already.
    struct Programs {
        GLuint textured;
        GLuint plain;
    };
    void draw(const Programs& programs);

  private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 colour;
    };
    struct Range {
        GLuint texture;
        GLsizei first;
        GLsizei count;
    };
    void addTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const UiTexture& texture);

    std::vector<Vertex> vertices_;
    std::vector<Range> ranges_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
};

}  // namespace platform
