#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/ui/ui_rect.h"

namespace platform {

class Image;
class Text;

// One image or text to draw; the pointers are valid until the interface next changes.
struct UiDrawItem {
    const Image* image = nullptr;  // exactly one of image and text is set
    const Text* text = nullptr;
    UiRect rect;              // screen pixels, origin top left: the rectangle before rotation
    float rotation = 0.0f;    // degrees, counter-clockwise on screen, about the rectangle's centre
    float pixelScale = 1.0f;  // screen pixels per canvas unit here, for font sizes
    glm::vec4 colour{1.0f};   // the element's colour, its alpha times its canvas groups' alpha
};

// What the current world's canvases show, back to front: canvases by Canvas::drawOrder(), each
// tree parents first, then children in sibling order, a nested layer in its own place. Inactive,
// disabled and fully transparent elements are left out.
std::vector<UiDrawItem> buildUiDrawList();

}  // namespace platform
