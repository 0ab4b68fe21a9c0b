#pragma once

#include "platform/object/component.h"

namespace platform {

// Settings shared by an element and everything below it; nested groups combine.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;          // 0..1, multiplies the opacity of the subtree
    bool blocksRaycasts = true;  // false lets pointers pass through the subtree
    bool interactable = true;    // false turns off the buttons of the subtree

    // alpha clamped to 0..1; NaN reads as 0.
    float opacity() const;

    // Over the enabled groups on the object and its parents: the product of their opacities, and
    // whether all of them are interactable.
    static float alphaAt(const GameObject& object);
    static bool interactableAt(const GameObject& object);

    static void Reflect(TypeBuilder<CanvasGroup>& type);
};

}  // namespace platform
