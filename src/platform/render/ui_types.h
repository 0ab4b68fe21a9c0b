#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/render_types.h"

namespace platform {

// A screen rectangle in drawable pixels: origin at the top-left, y down.
struct Rect {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
};

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };
enum class FontWeight { Regular, Bold };

struct TextStyle {
    float pixelSize = 32.0f;  // em size in pixels
    FontWeight weight = FontWeight::Regular;
    glm::vec4 colour{1.0f};  // emoji keep their own colours and take only the alpha
    HAlign horizontal = HAlign::Left;
    VAlign vertical = VAlign::Top;
    float outlineWidth = 0.0f;  // pixels; 0 draws no outline
    glm::vec4 outlineColour{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 shadowColour{0.0f};        // alpha 0 draws no shadow
    glm::vec2 shadowOffset{2.0f, 2.0f};  // pixels, y down
};

// Horizontal fills from the left edge; radial fills from the top, clockwise, about the centre.
enum class FillMethod { None, Horizontal, Radial };

struct UiQuad {
    Rect rect;
    glm::vec4 colour{1.0f};  // multiplies the picture
    Picture picture;
    float rotation = 0.0f;  // degrees, counter-clockwise on screen, about the rectangle's centre
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;  // [0, 1]
};

}  // namespace platform
