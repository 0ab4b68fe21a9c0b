#pragma once

#include <optional>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_rect.h"

// The part of the screen the interface leaves to the level: between the strip of controls along
// the top and the one along the bottom. The camera frames the character inside it.
class PlayArea : public platform::Component {
  public:
    std::vector<platform::Ref<platform::RectTransform>> topStrip;
    std::vector<platform::Ref<platform::RectTransform>> bottomStrip;

    // In screen pixels, y down; none when the strips leave no room between them.
    std::optional<platform::UiRect> FreeRect() const;

    static void Reflect(platform::TypeBuilder<PlayArea>& type);
};
