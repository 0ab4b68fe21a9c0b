#pragma once

#include "platform/object/component.h"
#include "platform/ui/sprite.h"

namespace platform {

// A picture in the world, drawn facing along its object's forward axis.
class SpriteRenderer : public Component {
  public:
    Sprite sprite;
    float height = 1;  // metres
    glm::vec4 colour{1};

    static void Reflect(TypeBuilder<SpriteRenderer>& type);
};

}  // namespace platform
