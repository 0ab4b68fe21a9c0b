/*
 * Combines group settings by walking from an object up through its parents and visiting the
 * enabled groups on the way. Both queries start from a neutral value, so an object with no groups
 * is opaque and interactable.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "platform/object/game_object.h"

namespace platform {

namespace {

template <class Visit>
void forEachGroupUp(const GameObject& object, Visit visit) {
    for (const Transform* at = &object.transform(); at; at = at->parent())
        for (const CanvasGroup* group : at->gameObject().getComponents<CanvasGroup>())
            if (group->enabled()) visit(*group);
}

}  // namespace

float CanvasGroup::opacity() const {
    // NaN is caught first because clamp would let it through and it would spoil the whole product.
    return std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::alphaAt(const GameObject& object) {
    float product = 1.0f;
    // Opacities 0.5 and 0.4 give 0.2.
    forEachGroupUp(object, [&](const CanvasGroup& g) { product *= g.opacity(); });
    return product;
}

bool CanvasGroup::interactableAt(const GameObject& object) {
    bool interactable = true;
    forEachGroupUp(object,
                   [&](const CanvasGroup& g) { interactable = interactable && g.interactable; });
    return interactable;
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& type) {
    type.field("alpha", &CanvasGroup::alpha)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("interactable", &CanvasGroup::interactable);
}

REGISTER_COMPONENT(CanvasGroup);

}  // namespace platform
