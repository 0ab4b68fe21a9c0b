#pragma once

#include <memory>
#include <string_view>

namespace platform {

enum class HapticStrength { Light, Medium, Heavy };

// "light", "medium" or "heavy", as traces write it.
std::string_view hapticStrengthName(HapticStrength strength);

// Where haptic pulses go. Main thread only.
class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    // One short pulse; returns at once.
    virtual void pulse(HapticStrength strength) = 0;
};

// The active haptics backend, which every component giving a pulse reaches.
class Haptics {
  public:
    // A RecordingHaptics until useBackend installs another.
    static HapticsBackend& backend();
    // Replaces (and destroys) the active backend; nullptr goes back to a fresh RecordingHaptics;
    // call it so before SDL shuts down, as a device backend closes its device through SDL.
    static void useBackend(std::unique_ptr<HapticsBackend> backend);
};

}  // namespace platform
