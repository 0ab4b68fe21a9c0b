#pragma once

// Private to render/: glyph bitmaps (premultiplied RGBA) packed in shelves on fixed-size
// texture pages. A page no glyph of which has been drawn for a while is freed, so the texts of
// a scene that is gone give their memory back; a glyph too big to share a page gets a page of
// its own, just its size. Pages never move or grow, so a place handed out stays valid until its
// page is freed or recycled, which never happens to a page used in the current frame.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/gl.h"

namespace platform {

struct AtlasPlace {
    int page = 0;
    GLuint texture = 0;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

class GlyphAtlas {
  public:
    // Frames a page may go unused before it is freed.
    static constexpr int kIdleFrames = 120;
    static constexpr int kMaxSharedPages = 24;

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Needs a current context.
    void init();
    // Starts a frame: frees the pages idle for kIdleFrames and returns their numbers, so the
    // glyphs that lived on them can be forgotten.
    std::vector<int> beginFrame();
    // Copies a width x height premultiplied RGBA bitmap in. Nothing when every shared page is
    // in use this frame and no other may be made; recycled holds a page emptied to make room.
    std::optional<AtlasPlace> insert(int width, int height, const std::uint8_t* rgba,
                                     std::optional<int>& recycled);
    // Keeps a page alive: one of its glyphs is drawn this frame.
    void touch(int page) { pages_[static_cast<std::size_t>(page)].lastUsed = frame_; }
    // Frees every page.
    void clear();
    void freePage(int page) { freePage(pages_[static_cast<std::size_t>(page)]); }
    // The shared pages less than a quarter of which is taken by the live glyphs, given the live
    // area of each page in texels, padding included.
    std::vector<int> mostlyStalePages(const std::unordered_map<int, std::size_t>& liveArea) const;
    long frame() const { return frame_; }

    int pageCount() const;
    // What the pages hold on the GPU.
    std::size_t bytes() const;
    int pageSize() const { return pageSize_; }

  private:
    struct Shelf {
        int y;
        int height;
        int x;  // next free column
    };
    struct Page {
        GLuint texture = 0;  // 0: a free slot
        glm::ivec2 size{0};
        bool shared = true;  // false: one big glyph's own
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        long lastUsed = 0;
    };
    static constexpr int kPageSize = 512;
    static constexpr int kPadding = 1;  // keeps neighbours out of the bilinear footprint

    int makePage(glm::ivec2 size, bool shared);
    void freePage(Page& page);
    std::optional<glm::ivec2> place(Page& page, int width, int height);
    AtlasPlace upload(int index, glm::ivec2 origin, int width, int height,
                      const std::uint8_t* rgba);

    std::vector<Page> pages_;
    std::vector<std::uint8_t> padded_;
    int pageSize_ = 0;
    long frame_ = 0;
};

}  // namespace platform
