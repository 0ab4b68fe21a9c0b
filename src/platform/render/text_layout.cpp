/*
 * Turns UTF-8 text into positioned glyph rectangles in three stages: bytes are decoded to code
 * points, these become glyphs looked up in the GlyphCache, and a loop cuts the glyph run into
 * lines and places each one. A line is walked twice, first to find its end and then to place its
 * glyphs, and both walks must advance the pen by the same kerning and advances or the wrap limit
 * would not match what is placed. Alignment is not applied here: x counts from the line's own
 * start, and lineWidths gives the figures needed to shift it.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Code points that only steer presentation or joining; without a shaper they draw nothing.
bool isInvisibleSelector(char32_t c) {
    return c == 0xFE0F || c == 0xFE0E || c == 0x200D;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The whole sequence must fit before its continuation bytes are read. E2 82 at the end of
        // the text wants two more bytes and has one, so each of the two bytes becomes its own
        // U+FFFD.
        bool ok = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
            } else {
                cp = (cp << 6) | (next & 0x3F);
            }
        }
        // Smallest code point that needs each number of extra bytes. C0 80 decodes to 0, below
        // 0x80, so this overlong form is rejected, as are surrogates and values past U+10FFFF.
        static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so a good character after it survives: C3 41 gives U+FFFD
            // and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

TextLayout layoutText(GlyphCache& glyphs, std::string_view text, const TextStyle& style,
                      float maxWidth) {
    TextLayout layout;
    const float pixelSize = std::max(style.pixelSize, 1.0f);
    // Glyphs are rasterised at whole pixel sizes up to a cap and scaled from there.
    const int rasterSize = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 256);
    // At 300 pixels the raster size stops at 256 and the scale is about 1.17; at 20.4 it is 20 and
    // 1.02.
    const float textScale = pixelSize / static_cast<float>(rasterSize);
    const float emojiScale = pixelSize / glyphs.emojiSize(rasterSize);
    // The outline is asked for in raster pixels, hence the division: 4 pixels at size 512 (scale
    // 2) become 2. A positive width never rounds down to none.
    const int outline =
        style.outlineWidth > 0.0f
            ? std::clamp(static_cast<int>(std::lround(style.outlineWidth / textScale)), 1, 255)
            : 0;
    const LineMetrics metrics = glyphs.lineMetrics(style.weight, pixelSize);

    // Each visible code point with its glyph; a null glyph is a line break.
    struct Shaped {
        char32_t codePoint;
        GlyphId id;
        const Glyph* glyph;
        float scale;
    };
    // Glyph pointers are held here while more glyphs are looked up, outlines included, so the
    // cache must keep earlier glyphs where they are.
    std::vector<Shaped> shaped;
    const std::u32string codePoints = decodeUtf8(text);
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        const char32_t cp = codePoints[i];
        if (cp == U'\n') {
            shaped.push_back({cp, {}, nullptr, 0.0f});
            continue;
        }
        if (isInvisibleSelector(cp)) continue;
        // The raw next code point, so pick still sees a selector that gets no entry of its own; 0
        // at the end of the text.
        const char32_t next = i + 1 < codePoints.size() ? codePoints[i + 1] : 0;
        const GlyphId id = glyphs.pick(cp, next, style.weight);
        const Glyph* g = glyphs.glyph(id, rasterSize, 0);
        // A glyph that cannot be had is dropped, since a null entry would read as a line break.
        if (g == nullptr) continue;
        shaped.push_back({cp, id, g, id.face == FontFace::Emoji ? emojiScale : textScale});
    }
    // Whole pixels keep unscaled text crisp.
    auto left = [](float pen, const Glyph& g, float scale) {
        return std::round(pen + g.bearing.x * scale);
    };

    // Greedy lines: a line ends at a break, or at the last space before the first glyph whose
    // ink would pass maxWidth; a word wider than the whole line is cut where it overflows.
    // The space a line wraps at belongs to neither line.
    std::size_t start = 0;
    for (int line = 0;; ++line) {
        // The line is [start, end) and the following one begins at next; lastSpace equal to
        // shaped.size() means no space so far.
        std::size_t end = start;
        std::size_t next = shaped.size();
        std::size_t lastSpace = shaped.size();
        float pen = 0.0f;
        for (; end < shaped.size(); ++end) {
            const Shaped& s = shaped[end];
            if (s.glyph == nullptr) {
                next = end + 1;
                break;
            }
            if (end > start) pen += glyphs.kerning(shaped[end - 1].id, s.id, pixelSize);
            // Spaces have no ink and so never force a wrap. Requiring end > start leaves at least
            // one glyph on a line, so the loop advances even when maxWidth is narrower than a
            // glyph.
            const bool inked = s.glyph->size.x > 0 && s.glyph->size.y > 0;
            if (inked && end > start &&
                left(pen, *s.glyph, s.scale) + s.glyph->size.x * s.scale > maxWidth) {
                if (lastSpace < shaped.size()) {
                    end = lastSpace;
                    next = lastSpace + 1;
                } else {
                    next = end;
                }
                break;
            }
            if (s.codePoint == U' ') lastSpace = end;
            pen += s.glyph->advance * s.scale;
        }

        // A wrapped line's width leaves out its trailing spaces, so centring sees only ink.
        const float baseline = static_cast<float>(line) * metrics.lineHeight + metrics.ascender;
        auto place = [&](const Glyph& g, float scale, bool emoji, float at,
                         std::vector<PlacedGlyph>& into) {
            if (g.size.x == 0 || g.size.y == 0) return;
            into.push_back({{left(at, g, scale), std::round(baseline - g.bearing.y * scale)},
                            glm::vec2(g.size) * scale,
                            g.place,
                            line,
                            emoji});
        };
        pen = 0.0f;
        float width = 0.0f;
        for (std::size_t i = start; i < end; ++i) {
            const Shaped& s = shaped[i];
            if (i > start) pen += glyphs.kerning(shaped[i - 1].id, s.id, pixelSize);
            const bool emoji = s.id.face == FontFace::Emoji;
            place(*s.glyph, s.scale, emoji, pen, layout.glyphs);
            if (outline > 0 && !emoji) {
                // The outline has its own bearing and size but shares the pen, which keeps it
                // around its glyph. Without one the glyph is still placed.
                if (const Glyph* o = glyphs.glyph(s.id, rasterSize, outline)) {
                    place(*o, s.scale, false, pen, layout.outlines);
                }
            }
            pen += s.glyph->advance * s.scale;
            if (s.codePoint != U' ') width = pen;
        }
        layout.lineWidths.push_back(width);
        // A break as the last entry still opens an empty line: "a\n" reaches next == shaped.size()
        // yet yields two lines, the second of width 0.
        if (next >= shaped.size() && !(end < shaped.size() && shaped[end].glyph == nullptr)) break;
        start = next;
    }
    // The loop stores a width before it can stop, so there is always a maximum; empty text
    // measures 0 by one line height.
    layout.size = {*std::max_element(layout.lineWidths.begin(), layout.lineWidths.end()),
                   static_cast<float>(layout.lineWidths.size()) * metrics.lineHeight};
    return layout;
}

}  // namespace platform
