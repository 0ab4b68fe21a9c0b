/*
 * Keeps a list of enabled canvases across worlds, fits the root ones to one shared screen size and
 * hands out the current world's layers sorted for drawing. Enabling a layer notes its world, fits
 * it and lists it; disabling takes it off. A new screen size refits the listed canvases, though
 * fitScreen leaves nested ones alone. Changing referenceResolution or match while enabled needs a
 * separate fitScreen call.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <string>

#include "platform/app/log.h"
#include "platform/object/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_input.h"

namespace platform {

namespace {

// Enabled root canvases of every world, in enable order.
std::vector<Canvas*>& enabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

void Canvas::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        logError("Canvas: screen size " + std::to_string(width) + " x " + std::to_string(height) +
                 " ignored; both must be above 0");
        return;
    }
    // Set before the loop, since fitScreen reads it; canvases of other worlds are refitted too.
    screen_ = {static_cast<float>(width), static_cast<float>(height)};
    for (Canvas* canvas : enabledCanvases())
        canvas->fitScreen();
}

float Canvas::scaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // A 1080 x 2400 screen over a 1080 x 1920 reference gives ratios 1 and 1.25: Width and Shrink
    // return 1, Height 1.25.
    const glm::vec2 ratios = screen_ / referenceResolution;
    switch (match) {
        case ScaleMatch::Width:
            return ratios.x;
        case ScaleMatch::Height:
            return ratios.y;
        case ScaleMatch::Shrink:
            break;
    }
    return std::min(ratios.x, ratios.y);
}

bool Canvas::isRoot() const {
    for (const Transform* up = transform().parent(); up; up = up->parent())
        if (up->gameObject().getComponent<Canvas>()) return false;
    return true;
}

void Canvas::fitScreen() {
    if (!isRoot()) return;
    const float scale = scaleFactor();
    RectTransform::keepAnchoredPositions(gameObject(), [&] {
        RectTransform* rect = gameObject().getComponent<RectTransform>();
        if (!rect) rect = gameObject().addComponent<RectTransform>();
        // Both anchors at one point span nothing, so sizeDelta alone is the size: 1080 x 2400 at
        // scale 1.25 gives 864 x 1920 units.
        rect->anchorMin_.value = rect->anchorMax_.value = glm::vec2(0);
        rect->pivot_.value = glm::vec2(0.5f);
        rect->sizeDelta_.value = screen_ / scale;
        // The pivot is the centre, so half the screen puts the lower left corner at (0, 0); z is
        // kept.
        transform().localPosition({screen_ * 0.5f, transform().localPosition().z});
        transform().localScale({scale, scale, 1.0f});
    });
}

void Canvas::onAwake() {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        logError("Canvas on '" + gameObject().name +
                 "': referenceResolution must be above 0 on both axes; scale 1 is used");
}

void Canvas::onEnable() {
    UiInput::install();
    // A nested canvas must have overrideSorting set by now to be listed.
    if (!isLayer()) return;
    world_ = &World::current();
    fitScreen();
    enabledCanvases().push_back(this);
}

void Canvas::onDisable() {
    std::erase(enabledCanvases(), this);
}

bool Canvas::startsOwnLayer(const GameObject& object) {
    const Canvas* canvas = object.getComponent<Canvas>();
    return canvas && canvas->enabled() && canvas->overrideSorting && !canvas->isRoot();
}

std::vector<Canvas*> Canvas::drawOrder() {
    std::vector<Canvas*> order;
    if (!World::exists()) return order;
    const World* world = &World::current();
    for (Canvas* canvas : enabledCanvases())
        if (canvas->world_ == world) order.push_back(canvas);
    // Stability is what keeps enable order among equal sortOrder values.
    std::stable_sort(order.begin(), order.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return order;
}

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
    type.field("referenceResolution", &Canvas::referenceResolution)
        .field("match", &Canvas::match)
        .field("sortOrder", &Canvas::sortOrder)
        .field("overrideSorting", &Canvas::overrideSorting);
}

REGISTER_COMPONENT(Canvas);

}  // namespace platform
