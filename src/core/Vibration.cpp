/*
 * Checks the stored setting at each pulse, so changes apply immediately.
 */
#include "core/Vibration.h"

#include "core/PreferenceManager.h"

void Vibration::Pulse(platform::HapticStrength strength) {
    if (PreferenceManager::CanVibrate() == 1) platform::Haptics::backend().pulse(strength);
}
