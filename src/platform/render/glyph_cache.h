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

// Sizes are in the glyph's raster pixels (the emoji strike's for emoji).
struct Glyph {
    glm::ivec2 texel{0};   // top-left in the atlas
    glm::ivec2 size{0};    // zero for blanks such as a space
    glm::vec2 bearing{0};  // bitmap left and top from the pen on the baseline, y up
    float advance = 0.0f;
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
    // Applies a reset asked for when the atlas ran full; call before a frame's first glyph.
    void beginFrame();

    // The face for a code point: emoji when a U+FE0F follows or the text font lacks it.
    GlyphId pick(char32_t codePoint, char32_t next, FontWeight weight) const;
    // Nothing when the atlas is full this frame. rasterSize and outline (pixels, 0 = fill only)
    // are ignored for emoji, which always come at their strike size.
    const Glyph* glyph(GlyphId id, int rasterSize, int outline);
    float kerning(GlyphId left, GlyphId right, float pixelSize) const;
    LineMetrics lineMetrics(FontWeight weight, float pixelSize) const;
    float emojiStrikeSize() const;

    GlyphAtlas& atlas() { return atlas_; }

  private:
    struct Fonts;
    std::optional<Glyph> rasterise(GlyphId id, int rasterSize, int outline);

    std::unique_ptr<Fonts> fonts_;
    GlyphAtlas atlas_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<std::uint8_t> scratch_;
    bool resetPending_ = false;
};

}  // namespace platform
