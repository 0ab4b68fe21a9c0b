/*
 * Keeps a UiInput capture on its object from enable until Release or disable, whichever comes
 * first.
 */
#include "platform/ui/modal_panel.h"

#include "platform/object/game_object.h"
#include "platform/object/reflection.h"
#include "platform/ui/ui_input.h"

namespace platform {

void ModalPanel::onEnable() {
    UiInput::captureFor(gameObject());
}

// After Release this finds no capture left to remove.
void ModalPanel::onDisable() {
    UiInput::endCapture(gameObject());
}

void ModalPanel::Release() {
    UiInput::endCapture(gameObject());
}

void ModalPanel::Reflect(TypeBuilder<ModalPanel>& type) {
    type.method("Release", &ModalPanel::Release);
}

REGISTER_COMPONENT(ModalPanel);

}  // namespace platform
