#pragma once

#include "platform/object/component.h"

namespace platform {

// A card or panel that covers the game while it is shown: pointers reach only what lies under
// it, fingers held elsewhere are let go without a click, and the joystick reads (0, 0).
class ModalPanel : public Component {
  public:
    void onEnable() override;
    void onDisable() override;
    // Gives input back before the panel goes: a card dismissed by its button still slides
    // away, and the thumb already on the joystick must walk meanwhile.
    void Release();

    static void Reflect(TypeBuilder<ModalPanel>& type);
};

}  // namespace platform
