#pragma once

namespace platform {

// The nearest integer, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Values beyond the int range saturate; NaN gives 0.
int roundHalfEven(float value);

}  // namespace platform
