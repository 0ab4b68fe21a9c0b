#pragma once

#include "platform/object/component.h"

namespace platform {

// A card or panel that covers the game while it is shown: pointers reach only what lies under
// it, fingers held elsewhere are let go without a click, and the joystick reads (0, 0).
class ModalPanel : public Component {
  public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace platform
