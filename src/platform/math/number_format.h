#pragma once

#include <string>

namespace platform {

// Two decimals with a point, the exact value of the float rounded with halves away from zero:
// 0.125 -> "0.13", 2.675f (really 2.67499995...) -> "2.67", -0.001 -> "0.00".
std::string formatFixed2(float value);

// The shortest text that reads back as the same float: 25 -> "25", 12.5 -> "12.5".
std::string formatShortest(float value);
// The same text built with printf alone, for standard libraries that lack a floating-point
// to_chars (the browser build's).
std::string formatShortestByPrintf(float value);

}  // namespace platform
