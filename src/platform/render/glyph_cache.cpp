/*
 * Turns code points into glyphs ready to draw: pick chooses a font face, and glyph looks the
 * result up in glyphs_ or has rasterise render it with FreeType and store the bitmap in the atlas.
 * load must succeed before anything else is called, and beginFrame must open each frame. The map
 * and the atlas have to agree, so whenever a page is freed or recycled forgetPage drops the glyphs
 * that lay on it. When the atlas has no room left, resetPending_ makes the next beginFrame empty
 * both.
 */
#include "platform/render/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/app/log.h"

namespace platform {

namespace {

constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kEmojiPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Packs the face into bits 62 and 63, the outline into 48 to 55, the size into 32 to 47 and the
// index into the low 32. Sizes must stay below 65536 and outlines below 256 for keys to be
// distinct.
std::uint64_t glyphKey(GlyphId id, int rasterSize, int outline) {
    return (static_cast<std::uint64_t>(id.face) << 62) |
           (static_cast<std::uint64_t>(outline & 0xff) << 48) |
           (static_cast<std::uint64_t>(rasterSize & 0xffff) << 32) | id.index;
}

// Box-filters a premultiplied RGBA bitmap down to width x height: each output texel averages
// the source texels under it, so a strike drawn small keeps its colours without mip levels.
void shrink(const std::vector<std::uint8_t>& from, int fromWidth, int fromHeight,
            std::vector<std::uint8_t>& to, int width, int height) {
    to.assign(static_cast<std::size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        const int y0 = y * fromHeight / height;
        // At least one source row is taken even if the division yields an empty span. The columns
        // work alike: going from 136 to 20, output column 0 averages source columns 0 to 5 and
        // column 1 averages 6 to 12.
        const int y1 = std::max(y0 + 1, (y + 1) * fromHeight / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * fromWidth / width;
            const int x1 = std::max(x0 + 1, (x + 1) * fromWidth / width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = &from[(static_cast<std::size_t>(sy) * fromWidth + x0) * 4];
                for (int sx = x0; sx < x1; ++sx, p += 4) {
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
                }
            }
            const auto count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* out = &to[(static_cast<std::size_t>(y) * width + x) * 4];
            // Adding half the count rounds to nearest instead of down.
            for (int c = 0; c < 4; ++c)
                out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
}

}  // namespace

// Owns the FreeType objects. The library goes last because the faces and the stroker were created
// from it, and the null checks cover a load that stopped halfway.
struct GlyphCache::Fonts {
    FT_Library library = nullptr;
    FT_Face faces[3] = {nullptr, nullptr, nullptr};
    FT_Stroker stroker = nullptr;

    ~Fonts() {
        if (stroker != nullptr) FT_Stroker_Done(stroker);
        for (FT_Face face : faces) {
            if (face != nullptr) FT_Done_Face(face);
        }
        if (library != nullptr) FT_Done_FreeType(library);
    }
    FT_Face face(FontFace f) const { return faces[static_cast<int>(f)]; }
};

// Defined here because destroying the unique_ptr needs the full Fonts type, which the header only
// declares.
GlyphCache::GlyphCache() = default;
GlyphCache::~GlyphCache() = default;

std::optional<std::string> GlyphCache::load() {
    fonts_ = std::make_unique<Fonts>();
    if (FT_Init_FreeType(&fonts_->library) != 0) return "cannot start FreeType";
    // The order must match FontFace, whose value Fonts::face uses as the index.
    const char* paths[3] = {kRegularPath, kBoldPath, kEmojiPath};
    for (int i = 0; i < 3; ++i) {
        if (FT_New_Face(fonts_->library, paths[i], 0, &fonts_->faces[i]) != 0) {
            return std::string("cannot open the font ") + paths[i];
        }
    }
    FT_Face emoji = fonts_->face(FontFace::Emoji);
    // A colour bitmap font: its one strike is the only size it can render.
    if (emoji->num_fixed_sizes < 1 || FT_Select_Size(emoji, 0) != 0) {
        return std::string("the emoji font has no bitmap strike: ") + kEmojiPath;
    }
    if (FT_Stroker_New(fonts_->library, &fonts_->stroker) != 0) return "cannot make a stroker";
    atlas_.init();
    return std::nullopt;
}

void GlyphCache::beginFrame() {
    // Must happen before any new glyph is made: a freed page number can be reused, and an old
    // entry would then show another glyph's texels.
    for (int page : atlas_.beginFrame())
        forgetPage(page);
    // The reset waits until here because places handed out earlier in the full frame still refer
    // to the textures.
    if (resetPending_) {
        atlas_.clear();
        glyphs_.clear();
        resetPending_ = false;
    }
    if (atlas_.frame() % GlyphAtlas::kIdleFrames == 0) evacuateStalePages();
}

// Texts that animate their size leave a glyph at every size they passed through, and a few
// glyphs still drawn keep such a page alive. A page mostly holding glyphs not drawn for a while
// is freed: the few still drawn are rasterised again, packed with the others.
void GlyphCache::evacuateStalePages() {
    std::unordered_map<int, std::size_t> liveArea;
    for (const auto& [key, glyph] : glyphs_) {
        // Live means drawn within the last kIdleFrames frames. The 2 is the atlas padding on both
        // sides, so an 18 x 20 glyph counts as 20 x 22 = 440 texels.
        if (glyph.size.x > 0 && atlas_.frame() - glyph.lastUsed <= GlyphAtlas::kIdleFrames)
            liveArea[glyph.place.page] += static_cast<std::size_t>(glyph.size.x + 2) *
                                          static_cast<std::size_t>(glyph.size.y + 2);
    }
    for (int page : atlas_.mostlyStalePages(liveArea)) {
        atlas_.freePage(page);
        forgetPage(page);
    }
}

void GlyphCache::forgetPage(int page) {
    std::erase_if(glyphs_, [page](const auto& entry) {
        // Blank glyphs own no texels but carry the default page 0, so without the size test they
        // would be dropped along with that page.
        return entry.second.size.x > 0 && entry.second.place.page == page;
    });
}

GlyphId GlyphCache::pick(char32_t codePoint, char32_t next, FontWeight weight) const {
    const FontFace text = weight == FontWeight::Bold ? FontFace::Bold : FontFace::Regular;
    const FT_UInt emoji = FT_Get_Char_Index(fonts_->face(FontFace::Emoji), codePoint);
    // U+FE0F asks for the emoji form, so it is tested before the text font, which may have the
    // same character. FreeType returns index 0 for a character the face lacks.
    if (next == 0xFE0F && emoji != 0) return {FontFace::Emoji, emoji};
    if (const FT_UInt index = FT_Get_Char_Index(fonts_->face(text), codePoint); index != 0) {
        return {text, index};
    }
    if (emoji != 0) return {FontFace::Emoji, emoji};
    return {text, 0};
}

const Glyph* GlyphCache::glyph(GlyphId id, int rasterSize, int outline) {
    if (id.face == FontFace::Emoji) {
        // Normalised before the key is built, so that requests differing only in outline or in a
        // size above the strike share one entry.
        rasterSize = static_cast<int>(emojiSize(rasterSize));
        outline = 0;
    }
    const std::uint64_t key = glyphKey(id, rasterSize, outline);
    if (auto found = glyphs_.find(key); found != glyphs_.end()) {
        Glyph& glyph = found->second;
        glyph.lastUsed = atlas_.frame();
        if (glyph.size.x > 0) atlas_.touch(glyph.place.page);
        return &glyph;
    }
    std::optional<Glyph> made = rasterise(id, rasterSize, outline);
    // Only a full atlas gives no value. Nothing is cached then, so the glyph is tried again on the
    // next request, and the error is logged once per pending reset.
    if (!made) {
        if (!resetPending_) logError("glyph atlas full: it is cleared for the next frame");
        resetPending_ = true;
        return nullptr;
    }
    made->lastUsed = atlas_.frame();
    // Looked up afresh, since rasterise may have erased entries through forgetPage. Rehashing does
    // not move map entries, so the pointer holds until its own entry is erased.
    return &glyphs_.emplace(key, *made).first->second;
}

// A blank or a glyph FreeType fails on comes back with size zero and is cached like the others.
// bitmap points into either the face's glyph slot or stroked, so its texels must be copied before
// the next load or FT_Done_Glyph.
std::optional<Glyph> GlyphCache::rasterise(GlyphId id, int rasterSize, int outline) {
    FT_Face face = fonts_->face(id.face);
    Glyph glyph;
    FT_Bitmap* bitmap = nullptr;
    FT_Glyph stroked = nullptr;
    if (id.face == FontFace::Emoji) {
        if (FT_Load_Glyph(face, id.index, FT_LOAD_COLOR) != 0) return glyph;
        bitmap = &face->glyph->bitmap;
        glyph.bearing = {face->glyph->bitmap_left, face->glyph->bitmap_top};
    } else {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(rasterSize));
        // The stroker works on outlines, so embedded bitmaps are refused when an outline is
        // wanted.
        if (FT_Load_Glyph(face, id.index, outline > 0 ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT) != 0) {
            return glyph;
        }
        if (outline > 0) {
            if (face->glyph->outline.n_points == 0 || FT_Get_Glyph(face->glyph, &stroked) != 0) {
                // Nothing to stroke, as for a space, but the pen still has to move. Advances are
                // in 1/64 pixel: 832 is 13 pixels.
                glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
                return glyph;
            }
            // The radius is in 1/64 pixel as well, so an outline of 2 becomes 128.
            FT_Stroker_Set(fonts_->stroker, outline * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // The outer border alone, filled, is the glyph grown by the outline width.
            if (FT_Glyph_StrokeBorder(&stroked, fonts_->stroker, false, true) != 0 ||
                FT_Glyph_To_Bitmap(&stroked, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
                // Both calls replace stroked and destroy its predecessor only on success, so there
                // is exactly one glyph to release, whichever of them failed.
                FT_Done_Glyph(stroked);
                glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
                return glyph;
            }
            auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(stroked);
            bitmap = &bitmapGlyph->bitmap;
            glyph.bearing = {bitmapGlyph->left, bitmapGlyph->top};
        } else {
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return glyph;
            bitmap = &face->glyph->bitmap;
            glyph.bearing = {face->glyph->bitmap_left, face->glyph->bitmap_top};
        }
    }
    glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;

    int width = static_cast<int>(bitmap->width);
    int height = static_cast<int>(bitmap->rows);
    const bool gray = bitmap->pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool bgra = bitmap->pixel_mode == FT_PIXEL_MODE_BGRA;
    // Starts out filled, so that a blank glyph, which skips the atlas, is not mistaken for a full
    // one.
    std::optional<AtlasPlace> place = AtlasPlace{};
    if (width > 0 && height > 0 && (gray || bgra)) {
        scratch_.resize(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            // Source rows are pitch bytes apart, which may differ from the width, while scratch_
            // is packed tightly.
            const unsigned char* row =
                bitmap->buffer + static_cast<std::ptrdiff_t>(y) * bitmap->pitch;
            std::uint8_t* out = &scratch_[static_cast<std::size_t>(y) * width * 4];
            for (int x = 0; x < width; ++x, out += 4) {
                if (gray) {
                    // Coverage as premultiplied white, so a vertex colour tints it.
                    out[0] = out[1] = out[2] = out[3] = row[x];
                } else {
                    // Colour emoji come premultiplied already, in BGRA order.
                    out[0] = row[x * 4 + 2];
                    out[1] = row[x * 4 + 1];
                    out[2] = row[x * 4 + 0];
                    out[3] = row[x * 4 + 3];
                }
            }
        }
        // Passing the largest int makes emojiSize return the strike size itself.
        const float strike = emojiSize(std::numeric_limits<int>::max());
        if (id.face == FontFace::Emoji && static_cast<float>(rasterSize) < strike) {
            // With a strike of 128 and a size of 32 the factor is 0.25, so a 136 x 128 bitmap
            // becomes 34 x 32. Bearing and advance shrink by the same factor to keep the spacing
            // in proportion.
            const float factor = static_cast<float>(rasterSize) / strike;
            const int smallWidth = std::max(1, static_cast<int>(std::lround(width * factor)));
            const int smallHeight = std::max(1, static_cast<int>(std::lround(height * factor)));
            shrink(scratch_, width, height, shrunk_, smallWidth, smallHeight);
            scratch_.swap(shrunk_);
            width = smallWidth;
            height = smallHeight;
            glyph.bearing *= factor;
            glyph.advance *= factor;
        }
        std::optional<int> recycled;
        place = atlas_.insert(width, height, scratch_.data(), recycled);
        // The new glyph is not in glyphs_ yet, so this drops only the page's former glyphs.
        if (recycled) forgetPage(*recycled);
        glyph.size = {width, height};
    }
    if (stroked != nullptr) FT_Done_Glyph(stroked);
    if (!place) return std::nullopt;
    glyph.place = *place;
    return glyph;
}

float GlyphCache::kerning(GlyphId left, GlyphId right, float pixelSize) const {
    if (left.face != right.face || left.face == FontFace::Emoji) return 0.0f;
    FT_Face face = fonts_->face(left.face);
    if (!FT_HAS_KERNING(face)) return 0.0f;
    // Unscaled, so that layout never has to switch the face's current size.
    FT_Vector delta{0, 0};
    FT_Get_Kerning(face, left.index, right.index, FT_KERNING_UNSCALED, &delta);
    // Font units to pixels: -150 units at 20 pixels with 2048 units per em is about -1.46.
    return static_cast<float>(delta.x) * pixelSize / static_cast<float>(face->units_per_EM);
}

LineMetrics GlyphCache::lineMetrics(FontWeight weight, float pixelSize) const {
    FT_Face face = fonts_->face(weight == FontWeight::Bold ? FontFace::Bold : FontFace::Regular);
    // Works from the font's design units, so the result does not depend on the size rasterise last
    // set on the face.
    const float scale = pixelSize / static_cast<float>(face->units_per_EM);
    return {static_cast<float>(face->ascender) * scale, static_cast<float>(face->height) * scale};
}

float GlyphCache::emojiSize(int rasterSize) const {
    // y_ppem is in 1/64 pixel, so 6976 means 109 pixels. Entry 0 is the strike that load selected.
    const float strike =
        static_cast<float>(fonts_->face(FontFace::Emoji)->available_sizes[0].y_ppem) / 64.0f;
    return std::min(static_cast<float>(rasterSize), strike);
}

}  // namespace platform
