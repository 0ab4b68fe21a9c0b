/*
 * Records each pulse in order, tracing it before appending it to pulses_.
 */
#include "platform/services/haptics_recording.h"

#include "platform/services/haptics_trace.h"

namespace platform {

void RecordingHaptics::pulse(HapticStrength strength) {
    traceHaptic(strength);
    pulses_.push_back(strength);
}

}  // namespace platform
