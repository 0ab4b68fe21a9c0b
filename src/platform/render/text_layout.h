#pragma once

// Private to render/: lines of positioned glyphs for a text run.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/glyph_cache.h"
#include "platform/render/ui_types.h"

namespace platform {

struct PlacedGlyph {
    glm::vec2 position{
        0.0f};             // top-left in pixels: x from its line's start, y from the block's top
    glm::vec2 size{0.0f};  // pixels on screen
    AtlasPlace place;
    int line = 0;
    bool emoji = false;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<PlacedGlyph> outlines;  // drawn behind the glyphs; empty without an outline
    std::vector<float> lineWidths;
    glm::vec2 size{0.0f};  // widest line by the lines' total height
};

// Code points of UTF-8 text; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// Breaks lines at '\n' and wraps them at spaces so that no glyph's ink reaches past maxWidth
// pixels; a word too long for a line of its own is cut between two glyphs.
TextLayout layoutText(GlyphCache& glyphs, std::string_view text, const TextStyle& style,
                      float maxWidth = std::numeric_limits<float>::infinity());

}  // namespace platform
