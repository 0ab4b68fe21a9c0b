#pragma once

// Private to render/: the text and emoji fonts, and every glyph rasterised so far with its
// place in the atlas.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/glyph_atlas.h"
#include "platform/render/ui_types.h"

namespace platform {

enum class FontFace : std::uint8_t { Regular, Bold, Emoji };

struct GlyphId {
    FontFace face = FontFace::Regular;
    std::uint32_t index = 0;  // 0 is the font's missing-glyph box
};

// Sizes are in the glyph's raster pixels.
struct Glyph {
    AtlasPlace place;      // where its bitmap lies
    glm::ivec2 size{0};    // zero for blanks such as a space
    glm::vec2 bearing{0};  // bitmap left and top from the pen on the baseline, y up
    float advance = 0.0f;
    long lastUsed = 0;  // the atlas frame it was last drawn in
};

struct LineMetrics {
    float ascender = 0.0f;  // pixels above the baseline
    float lineHeight = 0.0f;
};

class GlyphCache {
  public:
    GlyphCache();
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Opens the system fonts and makes the atlas; returns which font is missing.
    std::optional<std::string> load();
    // Forgets the glyphs of atlas pages that went unused, and applies a reset asked for when the
    // atlas ran full; call before a frame's first glyph.
    void beginFrame();

    // The face for a code point: emoji when a U+FE0F follows or the text font lacks it.
    GlyphId pick(char32_t codePoint, char32_t next, FontWeight weight) const;
    // Nothing when the atlas is full this frame. outline (pixels, 0 = fill only) is ignored for
    // emoji, which come scaled down from their strike to emojiSize(rasterSize).
    const Glyph* glyph(GlyphId id, int rasterSize, int outline);
    float kerning(GlyphId left, GlyphId right, float pixelSize) const;
    LineMetrics lineMetrics(FontWeight weight, float pixelSize) const;
    // The pixel size emoji asked for at rasterSize come at: never above their strike's.
    float emojiSize(int rasterSize) const;

    GlyphAtlas& atlas() { return atlas_; }

  private:
    struct Fonts;
    std::optional<Glyph> rasterise(GlyphId id, int rasterSize, int outline);
    void forgetPage(int page);
    void evacuateStalePages();

    std::unique_ptr<Fonts> fonts_;
    GlyphAtlas atlas_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<std::uint8_t> scratch_;
    std::vector<std::uint8_t> shrunk_;
    bool resetPending_ = false;
};

}  // namespace platform
