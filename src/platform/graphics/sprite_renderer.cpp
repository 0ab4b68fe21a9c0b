/*
 * Registers the sprite component and lists its picture, height and colour as reflected fields
 * under fixed names.
 */
#include "platform/graphics/sprite_renderer.h"

namespace platform {

REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& type) {
    type.field("sprite", &SpriteRenderer::sprite)
        .field("height", &SpriteRenderer::height)
        .field("colour", &SpriteRenderer::colour);
}

}  // namespace platform
