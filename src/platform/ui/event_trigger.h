#pragma once

#include "platform/object/component.h"
#include "platform/object/event.h"
#include "platform/object/scene_event.h"
#include "platform/ui/pointer_handler.h"

namespace platform {

// Passes its object's pointer events on: to scene bindings, then to code listeners that take the
// pointer's data. It may be added at run time; it ignores canvas groups' interactable flag.
class EventTrigger : public Component, public PointerHandler {
  public:
    SceneEvent pointerDown;
    SceneEvent pointerUp;
    SceneEvent pointerClick;
    Event<const PointerEvent&> downListeners;
    Event<const PointerEvent&> upListeners;
    Event<const PointerEvent&> clickListeners;

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;

    static void Reflect(TypeBuilder<EventTrigger>& type);
};

}  // namespace platform
