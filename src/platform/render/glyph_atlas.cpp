/*
 * Packs glyph bitmaps into a square image in main memory and copies it to a GL texture on request.
 * insert() changes only the memory copy and notes the touched rows; upload() then sends those
 * rows, or the whole image after a clear or a growth. So init() must come first, and upload() must
 * follow the inserts before anything draws with them.
 */
#include "platform/render/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Zero means init() never ran, so there is nothing to delete and GL is not called.
GlyphAtlas::~GlyphAtlas() {
    if (texture_ != 0) gl::DeleteTextures(1, &texture_);
}

void GlyphAtlas::init() {
    GLint maxTexture = 0;
    gl::GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // The 4096 cap holds the memory copy to 64 MiB (4096 x 4096 x 4 bytes) even where the GPU
    // allows more.
    maxSize_ = std::clamp(static_cast<int>(maxTexture), kInitialSize, 4096);
    size_ = kInitialSize;
    gl::GenTextures(1, &texture_);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Emoji are drawn far below their strike size; deeper levels would blend neighbours.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);
    // Needs size_ set; it allocates the pixels and makes the first upload() create the texture's
    // storage.
    clear();
}

// Keeps the grown size, but texel positions handed out before are no longer valid.
void GlyphAtlas::clear() {
    pixels_.assign(static_cast<std::size_t>(size_) * size_ * 4, 0);
    shelves_.clear();
    nextShelfY_ = 0;
    resized_ = true;
}

std::optional<glm::ivec2> GlyphAtlas::insert(int width, int height, const std::uint8_t* rgba) {
    // Padding on both sides leaves 8 texels between glyphs, the width one texel covers at mip
    // level 3.
    const int w = width + 2 * kPadding;
    const int h = height + 2 * kPadding;
    for (;;) {
        Shelf* chosen = nullptr;
        // First fit: a glyph 20 high needs h = 28 and accepts shelves from 28 to 46 high.
        for (Shelf& shelf : shelves_) {
            // A shelf much taller than the glyph would waste its height; open a new one instead.
            if (shelf.height >= h && shelf.height <= h + h / 2 + 4 && shelf.x + w <= size_) {
                chosen = &shelf;
                break;
            }
        }
        if (chosen == nullptr && nextShelfY_ + h <= size_ && w <= size_) {
            shelves_.push_back({nextShelfY_, h, 0});
            nextShelfY_ += h;
            chosen = &shelves_.back();
        }
        if (chosen != nullptr) {
            const glm::ivec2 origin{chosen->x + kPadding, chosen->y + kPadding};
            chosen->x += w;
            for (int row = 0; row < height; ++row) {
                std::memcpy(
                    &pixels_[(static_cast<std::size_t>(origin.y + row) * size_ + origin.x) * 4],
                    &rgba[static_cast<std::size_t>(row) * width * 4],
                    static_cast<std::size_t>(width) * 4);
            }
            // The padding rows need no sending, as they are zero in the texture already.
            markDirty(origin.y, origin.y + height);
            return origin;
        }
        // After growing, the loop searches again, since existing shelves now have room on their
        // right.
        if (size_ >= maxSize_) return std::nullopt;
        grow();
    }
}

void GlyphAtlas::grow() {
    const int newSize = size_ * 2;
    std::vector<std::uint8_t> bigger(static_cast<std::size_t>(newSize) * newSize * 4, 0);
    // Copied row by row because the stride doubles: at size 1024, row 1 moves from byte 4096 to
    // 8192.
    for (int y = 0; y < size_; ++y) {
        std::memcpy(&bigger[static_cast<std::size_t>(y) * newSize * 4],
                    &pixels_[static_cast<std::size_t>(y) * size_ * 4],
                    static_cast<std::size_t>(size_) * 4);
    }
    pixels_ = std::move(bigger);
    size_ = newSize;
    resized_ = true;
}

void GlyphAtlas::markDirty(int top, int bottom) {
    // An empty range is replaced, not merged, or its 0 would pull the top up to row 0.
    if (dirtyTop_ == dirtyBottom_) {
        dirtyTop_ = top;
        dirtyBottom_ = bottom;
    } else {
        dirtyTop_ = std::min(dirtyTop_, top);
        dirtyBottom_ = std::max(dirtyBottom_, bottom);
    }
}

void GlyphAtlas::upload() {
    if (!resized_ && dirtyTop_ == dirtyBottom_) return;
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (resized_) {
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_, size_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       pixels_.data());
    } else {
        // Sends full-width rows, so the source needs no row length setting.
        gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop_, size_, dirtyBottom_ - dirtyTop_, GL_RGBA,
                          GL_UNSIGNED_BYTE,
                          &pixels_[static_cast<std::size_t>(dirtyTop_) * size_ * 4]);
    }
    // Uploading changes level 0 only; the smaller levels must be rebuilt from it.
    gl::GenerateMipmap(GL_TEXTURE_2D);
    resized_ = false;
    dirtyTop_ = dirtyBottom_ = 0;
}

}  // namespace platform
