/*
 * Turns the current sizes of a panel and its parent into anchored positions past the parent's
 * edges.
 */
#include "hud/OffScreen.h"

#include "platform/object/game_object.h"
#include "platform/ui/rect_transform.h"

namespace {

glm::vec2 parentSize(const platform::RectTransform& panel) {
    const platform::Transform* parent = panel.transform().parent();
    const platform::RectTransform* rect =
        parent ? parent->gameObject().getComponent<platform::RectTransform>() : nullptr;
    return rect ? rect->size() : glm::vec2(1080, 1920);
}

}  // namespace

float offScreenLeftX(const platform::RectTransform& panel) {
    // Half the parent plus the whole panel: 800 wide inside 1080 gives -(540 + 800) = -1340, half
    // a panel to spare.
    return -(parentSize(panel).x * 0.5f + panel.size().x);
}

float offScreenRightX(const platform::RectTransform& panel) {
    return -offScreenLeftX(panel);
}

float offScreenTopY(const platform::RectTransform& panel) {
    return parentSize(panel).y * 0.5f + panel.size().y;
}
