#pragma once

// Private to render/: one RGBA texture (premultiplied alpha) packed with glyph bitmaps in
// shelves. It grows by doubling, which keeps every placed glyph at the same texel, so texel
// coordinates handed out earlier in a frame stay valid.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/gl.h"

namespace platform {

class GlyphAtlas {
  public:
    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Needs a current context.
    void init();
    // Copies a width x height premultiplied RGBA bitmap in; returns its top-left texel, or
    // nothing once the atlas is full at its largest size.
    std::optional<glm::ivec2> insert(int width, int height, const std::uint8_t* rgba);
    // Forgets every glyph.
    void clear();
    // Sends what changed since the last upload to the GPU.
    void upload();

    GLuint texture() const { return texture_; }
    int size() const { return size_; }

  private:
    struct Shelf {
        int y;
        int height;
        int x;  // next free column
    };
    static constexpr int kInitialSize = 1024;
    static constexpr int kPadding = 4;  // keeps neighbours apart in the smaller mip levels

    void grow();
    void markDirty(int top, int bottom);

    GLuint texture_ = 0;
    int size_ = 0;
    int maxSize_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 0;
    int dirtyTop_ = 0;
    int dirtyBottom_ = 0;  // exclusive; equal to dirtyTop_ when nothing changed
    bool resized_ = false;
};

}  // namespace platform
