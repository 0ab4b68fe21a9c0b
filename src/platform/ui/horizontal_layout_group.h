#pragma once

#include "platform/object/component.h"
#include "platform/ui/ui_alignment.h"

namespace platform {

// Places its active children with a RectTransform in a row, left to right in sibling order, each
// at its own width (scale is not counted), inside the padded rectangle. The row as a whole, or
// each child inside its slot when childForceExpandWidth shares the spare width out, sits by
// childAlignment. Children are anchored to the top left corner. It lays out when enabled and
// again every frame, so activating, disabling or adding a child is seen by the next frame.
class HorizontalLayoutGroup : public Component {
  public:
    float spacing = 0.0f;  // canvas units between neighbours; negative overlaps them
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    UiAlignment childAlignment = UiAlignment::UpperLeft;
    bool childForceExpandWidth = false;

    void layout();

    void onEnable() override { layout(); }
    void onLateUpdate() override { layout(); }

    static void Reflect(TypeBuilder<HorizontalLayoutGroup>& type);
};

}  // namespace platform
