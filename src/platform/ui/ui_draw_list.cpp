/*
 * Flattens the current world's canvases into image and text items, back to front. Each layer from
 * Canvas::drawOrder() is walked depth first while canvas group opacity is multiplied down the
 * tree. An enabled image or text with some alpha left becomes an item, its screen rectangle,
 * rotation and font scale already worked out.
 */
#include "platform/ui/ui_draw_list.h"

#include <cmath>

#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform {

namespace {

void addItem(const Image* image, const Text* text, const RectTransform& rect, glm::vec4 colour,
             float alpha, std::vector<UiDrawItem>& out) {
    UiDrawItem item;
    item.image = image;
    item.text = text;
    item.colour = colour;
    item.colour.a *= alpha;
    if (item.colour.a <= 0.0f) return;
    const glm::mat3 toScreen = rect.localToScreen();
    const glm::vec2 xAxis(toScreen[0]);
    const glm::vec2 yAxis(toScreen[1]);
    const UiRect local = rect.localRect();
    // The axis lengths carry the scale: 100 x 50 units with axes 2 long give 200 x 100 pixels.
    const glm::vec2 size = local.size * glm::vec2(glm::length(xAxis), glm::length(yAxis));
    const glm::vec2 centre(toScreen * glm::vec3(local.centre(), 1));
    item.rect = {centre - size * 0.5f, size};
    // A quarter turn counter-clockwise makes xAxis (0, -1), so atan2(1, 0) gives 90.
    item.rotation = glm::degrees(std::atan2(-xAxis.y, xAxis.x));  // the screen's y points down
    item.pixelScale = glm::length(yAxis);
    out.push_back(item);
}

void visit(const GameObject& object, float parentAlpha, std::vector<UiDrawItem>& out) {
    if (!object.activeInHierarchy()) return;
    float alpha = parentAlpha;
    for (const CanvasGroup* group : object.getComponents<CanvasGroup>())
        if (group->enabled()) alpha *= group->opacity();
    if (const RectTransform* rect = object.getComponent<RectTransform>()) {
        for (const auto& component : object.components()) {
            if (!component->enabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(component.get()))
                addItem(image, nullptr, *rect, image->colour, alpha, out);
            else if (const auto* text = dynamic_cast<const Text*>(component.get()))
                addItem(nullptr, text, *rect, text->colour, alpha, out);
        }
    }
    // Children are walked even when this object has no RectTransform; nested layers are skipped,
    // as buildUiDrawList visits them itself.
    for (const Transform* child : object.transform().children())
        if (!Canvas::startsOwnLayer(child->gameObject())) visit(child->gameObject(), alpha, out);
}

}  // namespace

std::vector<UiDrawItem> buildUiDrawList() {
    std::vector<UiDrawItem> items;
    for (const Canvas* canvas : Canvas::drawOrder()) {
        // Starts above the canvas because visit multiplies in the canvas's own groups; otherwise a
        // 0.5 group there would count as 0.25.
        const Transform* above = canvas->transform().parent();
        visit(canvas->gameObject(), above ? CanvasGroup::alphaAt(above->gameObject()) : 1.0f,
              items);
    }
    return items;
}

}  // namespace platform
