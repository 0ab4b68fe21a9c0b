/*
 * Packs glyph bitmaps into GL textures and picks the texture to give up when room runs out. insert
 * tries the shelves of the existing shared pages, then a new page, then the one least recently
 * used; upload writes the padded bitmap and works out its texture coordinates. Page numbers are
 * indices into pages_, so a freed page leaves an empty slot for makePage to refill. beginFrame
 * advances frame_, and pages are stamped with it on use. Whoever stores places must drop those on
 * pages reported as freed or recycled.
 */
#include "platform/render/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace platform {

GlyphAtlas::~GlyphAtlas() {
    clear();
}

// Until this has run pageSize_ is 0, and insert would give each glyph a page of its own.
void GlyphAtlas::init() {
    GLint maxTexture = 0;
    gl::GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    pageSize_ = std::min(static_cast<int>(maxTexture), kPageSize);
}

std::vector<int> GlyphAtlas::beginFrame() {
    ++frame_;
    std::vector<int> freed;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        Page& page = pages_[i];
        // A page last used in frame 10 survives frame 130 and goes in frame 131, when the
        // difference is 121.
        if (page.texture != 0 && frame_ - page.lastUsed > kIdleFrames) {
            freePage(page);
            freed.push_back(static_cast<int>(i));
        }
    }
    return freed;
}

void GlyphAtlas::clear() {
    for (Page& page : pages_)
        freePage(page);
    // Numbering starts again at 0 after this, so places handed out before must be forgotten too.
    pages_.clear();
}

std::vector<int> GlyphAtlas::mostlyStalePages(
    const std::unordered_map<int, std::size_t>& liveArea) const {
    std::vector<int> stale;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const Page& page = pages_[i];
        if (page.texture == 0 || !page.shared) continue;
        const auto live = liveArea.find(static_cast<int>(i));
        const std::size_t area = static_cast<std::size_t>(page.size.x) * page.size.y;
        // Counts the rows taken by shelves, dead glyphs included. On a 512 page they must reach
        // row 384, with live glyphs covering fewer than 65536 texels.
        const std::size_t used = static_cast<std::size_t>(page.size.x) * page.nextShelfY;
        // A page still filling up is left alone: its free shelves are where new glyphs go.
        if (used * 4 >= area * 3 && (live == liveArea.end() || live->second * 4 < area))
            stale.push_back(static_cast<int>(i));
    }
    return stale;
}

int GlyphAtlas::pageCount() const {
    return static_cast<int>(
        std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.texture != 0; }));
}

std::size_t GlyphAtlas::bytes() const {
    std::size_t total = 0;
    for (const Page& page : pages_)
        if (page.texture != 0) total += static_cast<std::size_t>(page.size.x) * page.size.y * 4;
    return total;
}

int GlyphAtlas::makePage(glm::ivec2 size, bool shared) {
    // Refilling a slot brings an old page number back into use. Appending may move every Page, so
    // references taken before this call go stale while indices hold.
    auto slot =
        std::find_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.texture == 0; });
    if (slot == pages_.end()) slot = pages_.insert(pages_.end(), Page{});
    Page& page = *slot;
    page = Page{};
    page.size = size;
    page.shared = shared;
    page.lastUsed = frame_;
    gl::GenTextures(1, &page.texture);
    gl::BindTexture(GL_TEXTURE_2D, page.texture);
    // Glyphs are rasterised at the size they are drawn, so no mip levels are needed.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Storage without contents: every glyph uploads its cell, padding included.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    return static_cast<int>(slot - pages_.begin());
}

void GlyphAtlas::freePage(Page& page) {
    if (page.texture != 0) gl::DeleteTextures(1, &page.texture);
    // The slot stays in pages_ with texture 0, as erasing it would renumber the pages after it.
    page = Page{};
}

// Reserves a padded cell and returns its corner; the glyph itself starts kPadding further in. The
// first shelf that fits wins: a glyph 18 texels high needs 20 rows and accepts shelves of 20 to
// 34. Cells are not given back singly, only with their whole page.
std::optional<glm::ivec2> GlyphAtlas::place(Page& page, int width, int height) {
    const int w = width + 2 * kPadding;
    const int h = height + 2 * kPadding;
    if (w > page.size.x) return std::nullopt;
    Shelf* chosen = nullptr;
    for (Shelf& shelf : page.shelves) {
        // A shelf much taller than the glyph would waste its height; open a new one instead.
        if (shelf.height >= h && shelf.height <= h + h / 2 + 4 && shelf.x + w <= page.size.x) {
            chosen = &shelf;
            break;
        }
    }
    if (chosen == nullptr) {
        if (page.nextShelfY + h > page.size.y) return std::nullopt;
        page.shelves.push_back({page.nextShelfY, h, 0});
        page.nextShelfY += h;
        chosen = &page.shelves.back();
    }
    const glm::ivec2 cell{chosen->x, chosen->y};
    chosen->x += w;
    return cell;
}

AtlasPlace GlyphAtlas::upload(int index, glm::ivec2 cell, int width, int height,
                              const std::uint8_t* rgba) {
    Page& page = pages_[static_cast<std::size_t>(index)];
    page.lastUsed = frame_;
    const int w = width + 2 * kPadding;
    const int h = height + 2 * kPadding;
    // The transparent border is uploaded with the glyph, so it also overwrites whatever a recycled
    // page held there.
    padded_.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (int row = 0; row < height; ++row) {
        std::memcpy(&padded_[(static_cast<std::size_t>(row + kPadding) * w + kPadding) * 4],
                    &rgba[static_cast<std::size_t>(row) * width * 4],
                    static_cast<std::size_t>(width) * 4);
    }
    gl::BindTexture(GL_TEXTURE_2D, page.texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, cell.x, cell.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                      padded_.data());
    // The coordinates leave the padding out: a glyph 10 texels wide in the cell at x = 0 of a 512
    // page spans 1/512 to 11/512.
    const glm::vec2 origin = glm::vec2(cell + kPadding);
    const glm::vec2 size(page.size);
    return {index, page.texture, origin / size, (origin + glm::vec2(width, height)) / size};
}

std::optional<AtlasPlace> GlyphAtlas::insert(int width, int height, const std::uint8_t* rgba,
                                             std::optional<int>& recycled) {
    recycled.reset();
    const int w = width + 2 * kPadding;
    const int h = height + 2 * kPadding;
    // A big glyph would leave most of a shared page's shelf empty beside it.
    if (w > pageSize_ / 4 || h > pageSize_ / 4) {
        // The page is exactly one padded cell, so place always finds room in it. With 512 pages a
        // glyph 126 texels wide can still share, while one of 127 cannot.
        const int index = makePage({w, h}, false);
        return upload(index, *place(pages_[static_cast<std::size_t>(index)], width, height), width,
                      height, rgba);
    }
    int shared = 0;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        Page& page = pages_[i];
        if (page.texture == 0 || !page.shared) continue;
        ++shared;
        if (auto cell = place(page, width, height))
            return upload(static_cast<int>(i), *cell, width, height, rgba);
    }
    int index = -1;
    if (shared < kMaxSharedPages) {
        index = makePage({pageSize_, pageSize_}, true);
    } else {
        // Every page is full: empty the one drawn longest ago, unless it was drawn this frame.
        long oldest = frame_;
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            const Page& page = pages_[i];
            // Starting from frame_ with a strict comparison leaves index at -1 when every shared
            // page was used this frame.
            if (page.texture != 0 && page.shared && page.lastUsed < oldest) {
                oldest = page.lastUsed;
                index = static_cast<int>(i);
            }
        }
        if (index < 0) return std::nullopt;
        Page& page = pages_[static_cast<std::size_t>(index)];
        // The texture is kept and only its shelves are forgotten; upload then renews lastUsed.
        page.shelves.clear();
        page.nextShelfY = 0;
        recycled = index;
    }
    auto cell = place(pages_[static_cast<std::size_t>(index)], width, height);
    return upload(index, *cell, width, height, rgba);
}

}  // namespace platform
