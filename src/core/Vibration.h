#pragma once

#include "platform/services/haptics.h"

// The one way the game gives a haptic pulse: only while the player's vibration setting is on.
class Vibration {
  public:
    static void Pulse(platform::HapticStrength strength);
};
