#pragma once

#include <vector>

#include "platform/services/haptics.h"

namespace platform {

// The backend of headless runs and of devices without rumble: traces every pulse
// ("haptic" {strength}) and remembers it for tests.
class RecordingHaptics : public HapticsBackend {
  public:
    void pulse(HapticStrength strength) override;

    // Every pulse, oldest first.
    const std::vector<HapticStrength>& pulses() const { return pulses_; }

  private:
    std::vector<HapticStrength> pulses_;
};

}  // namespace platform
