/*
 * Checks the flags at the click itself, so a group switched off between press and release still
 * stops both the event shared by all buttons and this button's own.
 */
#include "platform/ui/button.h"

#include "platform/object/game_object.h"
#include "platform/ui/canvas_group.h"

namespace platform {

bool Button::isInteractable() const {
    return interactable && CanvasGroup::interactableAt(gameObject());
}

void Button::onPointerClick(const PointerEvent&) {
    if (!isInteractable()) return;
    clicked().raise();
    onClick.Invoke();
}

Event<>& Button::clicked() {
    static Event<> event;
    return event;
}

void Button::Reflect(TypeBuilder<Button>& type) {
    type.field("onClick", &Button::onClick).field("interactable", &Button::interactable);
}

REGISTER_COMPONENT(Button);

}  // namespace platform
