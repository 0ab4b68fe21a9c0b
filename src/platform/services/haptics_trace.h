#pragma once

#include <string>

#include "platform/app/trace.h"
#include "platform/services/haptics.h"

namespace platform {

// Both backends trace a pulse the same way, so a run's trace does not depend on the device.
inline void traceHaptic(HapticStrength strength) {
    Trace::write("haptic", {{"strength", std::string(hapticStrengthName(strength))}});
}

}  // namespace platform
