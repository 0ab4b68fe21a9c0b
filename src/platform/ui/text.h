#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/object/component.h"
#include "platform/ui/ui_alignment.h"

namespace platform {

// A label drawn inside its element's rectangle: lines wrap at spaces to the rectangle's width
// and each line takes the alignment on its own, so a centred text stays centred line by line.
// Texts are not hit by pointers: a tap on a button's caption reaches the button through the
// image beneath or around it.
class Text : public Component {
  public:
    std::string text;
    float fontSize = 36.0f;  // canvas units
    glm::vec4 colour{1.0f};
    UiAlignment alignment = UiAlignment::UpperLeft;
    bool bold = false;
    bool outline = false;

    static void Reflect(TypeBuilder<Text>& type);
};

}  // namespace platform
