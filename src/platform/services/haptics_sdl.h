#pragma once

#include <memory>

#include "platform/services/haptics.h"

namespace platform {

// Rumble pulses on the first haptic device that can rumble (in a web page, the browser's
// vibration); traces every pulse like RecordingHaptics does.
class SdlHaptics : public HapticsBackend {
  public:
    // The first rumble device; when there is none, a RecordingHaptics and one log line saying why.
    static std::unique_ptr<HapticsBackend> open();
    ~SdlHaptics() override;

    void pulse(HapticStrength strength) override;

  private:
    struct Device;
    explicit SdlHaptics(std::unique_ptr<Device> device);

    std::unique_ptr<Device> device_;
};

}  // namespace platform
