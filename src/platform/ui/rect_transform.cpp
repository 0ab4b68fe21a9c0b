/*
 * Derives an element's rectangle from its parent's whenever asked, storing only the shape while
 * the Transform holds the placement. The anchored position is the local position minus a reference
 * computed from the parent's frame. A change of shape can move that reference for the element and
 * its children, so the setters save anchored positions, apply the change and write them back. The
 * screen queries all build on localToScreen or its inverse.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {

void collectBelow(const Transform& parent,
                  std::vector<std::pair<RectTransform*, glm::vec2>>& kept) {
    for (Transform* child : parent.children()) {
        if (RectTransform* rect = child->gameObject().getComponent<RectTransform>())
            kept.emplace_back(rect, rect->anchoredPosition());
        collectBelow(*child, kept);
    }
}

}  // namespace

void RectTransform::FileField::readField(const DataNode& node, FileField& field,
                                         LoadContext& context) {
    float parts[2];
    if (readFloats<2>(node, parts, context)) field.value = {parts[0], parts[1]};
    // Each read queues its own placement (they agree): a field read again, as a prefab
    // instance's override does, drops the placement its earlier read queued.
    RectTransform& owner = field.owner;
    // Reads the value when it runs, not when it is queued, so placements that run after all fields
    // are read agree whatever the reading order. The owner must still exist by then.
    context.defer([&owner] { owner.anchoredPosition(owner.fileAnchoredPosition_.value); });
}

RectTransform::Frame RectTransform::parentFrame() const {
    const Transform* parent = transform().parent();
    const RectTransform* rect =
        parent ? parent->gameObject().getComponent<RectTransform>() : nullptr;
    // Without a parent rectangle the frame has zero size at the origin: the anchors add nothing
    // and sizeDelta is the whole size.
    if (!rect) return {};
    const glm::vec2 size = rect->size();
    // The origin is the pivot, so a 200 x 100 parent with pivot 0.5 has its lower corner at (-100,
    // -50).
    return {-rect->pivot_.value * size, size};
}

glm::vec2 RectTransform::size() const {
    // A parent 200 wide with anchors 0.25 and 0.75 spans 100; a sizeDelta of -20 leaves 80. The
    // parent's size is worked out the same way, up to the first object without a rectangle.
    return parentFrame().size * (anchorMax_.value - anchorMin_.value) + sizeDelta_.value;
}

glm::vec2 RectTransform::anchorReference() const {
    const Frame frame = parentFrame();
    // With those anchors and both pivots 0.5, mix gives 0.5 and the reference is -100 + 200 * 0.5
    // = 0, the parent's pivot.
    return frame.min + frame.size * glm::mix(anchorMin_.value, anchorMax_.value, pivot_.value);
}

UiRect RectTransform::localRect() const {
    const glm::vec2 s = size();
    return {-pivot_.value * s, s};
}

glm::vec2 RectTransform::anchoredPosition() const {
    return glm::vec2(transform().localPosition()) - anchorReference();
}

void RectTransform::anchoredPosition(glm::vec2 value) {
    const glm::vec2 placed = anchorReference() + value;
    const glm::vec3 local = transform().localPosition();
    transform().localPosition({placed.x, placed.y, local.z});
}

void RectTransform::reshape(const std::function<void()>& change) {
    // Must be read before the change, while the local position still matches the old reference.
    // keepAnchoredPositions covers only what is below, so this element is restored separately.
    const glm::vec2 kept = anchoredPosition();
    keepAnchoredPositions(gameObject(), change);
    anchoredPosition(kept);
}

void RectTransform::anchorMin(glm::vec2 value) {
    if (value != anchorMin_.value) reshape([&] { anchorMin_.value = value; });
}

void RectTransform::anchorMax(glm::vec2 value) {
    if (value != anchorMax_.value) reshape([&] { anchorMax_.value = value; });
}

void RectTransform::pivot(glm::vec2 value) {
    if (value != pivot_.value) reshape([&] { pivot_.value = value; });
}

void RectTransform::sizeDelta(glm::vec2 value) {
    if (value != sizeDelta_.value) reshape([&] { sizeDelta_.value = value; });
}

void RectTransform::keepAnchoredPositions(GameObject& root, const std::function<void()>& change) {
    std::vector<std::pair<RectTransform*, glm::vec2>> kept;
    // These pointers are held across change, which therefore must not destroy a rectangle below
    // root.
    collectBelow(root.transform(), kept);
    change();
    for (const auto& [rect, position] : kept)
        rect->anchoredPosition(position);
}

glm::mat3 RectTransform::localToScreen() const {
    // World space of interface objects is screen pixels with y up; the screen counts y down.
    const glm::mat4 world = transform().localToWorldMatrix();
    const glm::mat3 planar(glm::vec3(world[0].x, world[0].y, 0),
                           glm::vec3(world[1].x, world[1].y, 0),
                           glm::vec3(world[3].x, world[3].y, 1));
    const float height = Canvas::screenSize().y;
    const glm::mat3 flip(glm::vec3(1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0, height, 1));
    return flip * planar;
}

UiRect RectTransform::screenRect() const {
    const glm::mat3 toScreen = localToScreen();
    const UiRect local = localRect();
    // Starting from infinities lets the first corner set both bounds. All four corners are tried
    // because rotation can make any of them the extreme one.
    glm::vec2 low(INFINITY), high(-INFINITY);
    for (const glm::vec2 corner :
         {local.position, local.position + glm::vec2(local.size.x, 0),
          local.position + glm::vec2(0, local.size.y), local.position + local.size}) {
        const glm::vec2 onScreen(toScreen * glm::vec3(corner, 1));
        low = glm::min(low, onScreen);
        high = glm::max(high, onScreen);
    }
    return {low, high - low};
}

glm::vec2 RectTransform::screenCentre() const {
    return glm::vec2(localToScreen() * glm::vec3(localRect().centre(), 1));
}

UiRect RectTransform::canvasRect() const {
    const UiRect onScreen = screenRect();
    const Canvas* root = canvas();
    const float scale = root ? root->scaleFactor() : 1.0f;
    return {onScreen.position / scale, onScreen.size / scale};
}

std::optional<glm::vec2> RectTransform::screenToLocal(glm::vec2 screenPoint) const {
    const glm::mat3 toScreen = localToScreen();
    // A zero scale on either axis makes the matrix singular, with no inverse to take.
    if (std::abs(glm::determinant(toScreen)) < 1e-12f) return std::nullopt;
    return glm::vec2(glm::inverse(toScreen) * glm::vec3(screenPoint, 1));
}

bool RectTransform::containsScreenPoint(glm::vec2 screenPoint) const {
    const std::optional<glm::vec2> local = screenToLocal(screenPoint);
    return local && localRect().contains(*local);
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* at = &transform(); at; at = at->parent())
        if (Canvas* c = at->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& type) {
    // The file's anchoredPosition binds to a field of its own because the live value is computed
    // from the Transform; the queued placement carries it over.
    type.field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("pivot", &RectTransform::pivot_)
        .field("sizeDelta", &RectTransform::sizeDelta_)
        .field("anchoredPosition", &RectTransform::fileAnchoredPosition_);
}

REGISTER_COMPONENT(RectTransform);

}  // namespace platform
