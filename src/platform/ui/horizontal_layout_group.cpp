/*
 * Lays out a row in two passes: the first adds up widths to find the spare space, the second
 * places each child from a running left edge. Spare width either widens the slots or shifts the
 * whole row, not both. Results go through RectTransform's setters, anchors and size before
 * position.
 */
#include "platform/ui/horizontal_layout_group.h"

#include <vector>

#include "platform/object/game_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void HorizontalLayoutGroup::layout() {
    const RectTransform* own = gameObject().getComponent<RectTransform>();
    if (!own) return;
    std::vector<RectTransform*> row;
    // activeSelf: while this object is being activated its children are not active yet.
    for (Transform* child : transform().children())
        if (child->gameObject().activeSelf())
            if (RectTransform* rect = child->gameObject().getComponent<RectTransform>())
                row.push_back(rect);
    // Also keeps row.size() - 1 below from wrapping round, as the count is unsigned.
    if (row.empty()) return;

    const UiRect box = own->localRect();
    const glm::vec2 inner(box.size.x - paddingLeft - paddingRight,
                          box.size.y - paddingTop - paddingBottom);
    const glm::vec2 align = alignmentFraction(childAlignment);

    float used = spacing * static_cast<float>(row.size() - 1);
    for (const RectTransform* rect : row)
        used += rect->size().x;
    const float spare = inner.x - used;
    const float extraPerChild =
        childForceExpandWidth && spare > 0 ? spare / static_cast<float>(row.size()) : 0.0f;
    // With 300 inside, children of 100 and 60 and spacing 20, spare is 120: at align.x 0.5 the row
    // starts 60 past the padding, while expanding adds 60 to each slot instead.
    float x = paddingLeft + (extraPerChild > 0 ? 0.0f : spare * align.x);

    for (RectTransform* rect : row) {
        // Read before the anchors change: size() includes the anchors' span, and once both anchors
        // share a point sizeDelta alone has to carry the size.
        const glm::vec2 size = rect->size();
        const float slot = size.x + extraPerChild;
        const float left = x + (slot - size.x) * align.x;
        const float top = paddingTop + (inner.y - size.y) * align.y;
        const glm::vec2 pivot = rect->pivot();
        rect->anchorMin(glm::vec2(0, 1));
        rect->anchorMax(glm::vec2(0, 1));
        rect->sizeDelta(size);
        // Offsets from the top left corner, which is now the anchors' reference for the pivot.
        rect->anchoredPosition({left + pivot.x * size.x, -(top + (1 - pivot.y) * size.y)});
        x += slot + spacing;
    }
}

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& type) {
    type.field("spacing", &HorizontalLayoutGroup::spacing)
        .field("paddingLeft", &HorizontalLayoutGroup::paddingLeft)
        .field("paddingRight", &HorizontalLayoutGroup::paddingRight)
        .field("paddingTop", &HorizontalLayoutGroup::paddingTop)
        .field("paddingBottom", &HorizontalLayoutGroup::paddingBottom)
        .field("childAlignment", &HorizontalLayoutGroup::childAlignment)
        .field("childForceExpandWidth", &HorizontalLayoutGroup::childForceExpandWidth);
}

REGISTER_COMPONENT(HorizontalLayoutGroup);

}  // namespace platform
