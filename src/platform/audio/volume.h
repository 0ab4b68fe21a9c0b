#pragma once

#include <algorithm>

namespace platform {

// Volumes outside [0, 1] are clamped; NaN counts as silence rather than reaching an integer cast.
inline float clampVolume(float volume) {
    return volume >= 0 ? std::min(volume, 1.0f) : 0.0f;
}

}  // namespace platform
