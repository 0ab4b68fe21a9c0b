#pragma once

#include <glm/glm.hpp>

namespace platform {

// An axis-aligned rectangle. position is its corner with the smallest coordinates: the top left
// on screen (y grows downwards there), the bottom left in an element's own space (y grows upwards).
struct UiRect {
    glm::vec2 position{0};
    glm::vec2 size{0};

    glm::vec2 centre() const { return position + size * 0.5f; }
    bool contains(glm::vec2 point) const {
        return point.x >= position.x && point.y >= position.y && point.x <= position.x + size.x &&
               point.y <= position.y + size.y;
    }
};

}  // namespace platform
