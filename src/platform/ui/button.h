#pragma once

#include "platform/object/component.h"
#include "platform/object/event.h"
#include "platform/object/scene_event.h"
#include "platform/ui/pointer_handler.h"

namespace platform {

// Raises onClick when clicked while interactable (its own flag and every canvas group above).
class Button : public Component, public PointerHandler {
  public:
    SceneEvent onClick;
    bool interactable = true;

    bool isInteractable() const;
    void onPointerClick(const PointerEvent& event) override;
    // Raised for every click a button takes, before its own onClick: one place for a tap sound.
    static Event<>& clicked();

    static void Reflect(TypeBuilder<Button>& type);
};

}  // namespace platform
