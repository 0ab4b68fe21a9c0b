#include "platform/services/haptics.h"

#include "platform/services/haptics_recording.h"

namespace platform {

namespace {

std::unique_ptr<HapticsBackend>& active() {
    static std::unique_ptr<HapticsBackend> backend = std::make_unique<RecordingHaptics>();
    return backend;
}

}  // namespace

std::string_view hapticStrengthName(HapticStrength strength) {
    switch (strength) {
        case HapticStrength::Light:
            return "light";
        case HapticStrength::Medium:
            return "medium";
        case HapticStrength::Heavy:
            return "heavy";
    }
    return "unknown";
}

HapticsBackend& Haptics::backend() {
    return *active();
}

void Haptics::useBackend(std::unique_ptr<HapticsBackend> backend) {
    // The old backend goes first, so a device backend closes its device before the next opens it.
    active().reset();
    active() = backend ? std::move(backend) : std::make_unique<RecordingHaptics>();
}

}  // namespace platform
