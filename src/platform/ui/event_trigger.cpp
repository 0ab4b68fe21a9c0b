/*
 * Forwards each pointer event first to the scene binding, which gets no arguments, then to the
 * code listeners, which get the event by reference and must copy what they want to keep.
 */
#include "platform/ui/event_trigger.h"

namespace platform {

void EventTrigger::onPointerDown(const PointerEvent& event) {
    pointerDown.Invoke();
    downListeners.raise(event);
}

void EventTrigger::onPointerUp(const PointerEvent& event) {
    pointerUp.Invoke();
    upListeners.raise(event);
}

void EventTrigger::onPointerClick(const PointerEvent& event) {
    pointerClick.Invoke();
    clickListeners.raise(event);
}

void EventTrigger::Reflect(TypeBuilder<EventTrigger>& type) {
    type.field("pointerDown", &EventTrigger::pointerDown)
        .field("pointerUp", &EventTrigger::pointerUp)
        .field("pointerClick", &EventTrigger::pointerClick);
}

REGISTER_COMPONENT(EventTrigger);

}  // namespace platform
