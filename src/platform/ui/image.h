#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/ui/sprite.h"

namespace platform {

// A coloured rectangle showing a sprite, optionally filled only in part. Images are what pointers
// hit, unless raycastTarget is off.
class Image : public Component {
  public:
    // Horizontal fills from the left edge; Radial360 from the top, clockwise, about the centre.
    enum class FillMethod : std::int32_t { None = 0, Horizontal = 1, Radial360 = 2 };

    glm::vec4 colour{1.0f};
    Sprite sprite;
    FillMethod fillMethod = FillMethod::None;
    bool raycastTarget = true;

    // The filled fraction, 0..1; sets are clamped into it (so sums saturate) and NaN reads as 0.
    float fillAmount() const { return clampFill(fillAmount_); }
    void fillAmount(float value) { fillAmount_ = clampFill(value); }

    static void Reflect(TypeBuilder<Image>& type);

  private:
    static float clampFill(float value);

    float fillAmount_ = 1.0f;
};

template <>
struct EnumRange<Image::FillMethod> {
    static constexpr auto first = Image::FillMethod::None, last = Image::FillMethod::Radial360;
};

}  // namespace platform
