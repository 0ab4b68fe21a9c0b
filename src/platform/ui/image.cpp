/*
 * Clamps the fill fraction and registers the scene fields; fillAmount binds to the raw member,
 * past the setter, which is why the getter clamps as well.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Image::clampFill(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

void Image::Reflect(TypeBuilder<Image>& type) {
    type.field("colour", &Image::colour)
        .field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount_)
        .field("raycastTarget", &Image::raycastTarget);
}

REGISTER_COMPONENT(Image);

}  // namespace platform
