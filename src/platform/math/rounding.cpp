#include "platform/math/rounding.h"

#include <cmath>
#include <limits>

namespace platform {

int roundHalfEven(float value) {
    if (std::isnan(value)) return 0;
    // Explicit rather than nearbyint: that one follows whatever rounding mode is set.
    const double below = std::floor(static_cast<double>(value));
    const double fraction = value - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) rounded = below + 1;
    if (rounded <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (rounded >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

}  // namespace platform
