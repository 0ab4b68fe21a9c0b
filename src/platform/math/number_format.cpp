#include "platform/math/number_format.h"

#include <charconv>
#include <cmath>

namespace platform {

std::string formatFixed2(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // A float has 24 significant bits and 100 needs 7, so this product is exact in a double and
    // the rounding below sees the float's true value, not a decimal approximation of it.
    const double hundredths = std::round(static_cast<double>(value) * 100.0);
    if (hundredths == 0) return "0.00";

    char digits[64];
    char* end = std::to_chars(digits, digits + sizeof digits, std::fabs(hundredths),
                              std::chars_format::fixed)
                    .ptr;
    std::string whole(digits, end);
    if (whole.size() < 3) whole.insert(0, 3 - whole.size(), '0');
    whole.insert(whole.size() - 2, 1, '.');
    return hundredths < 0 ? "-" + whole : whole;
}

std::string formatShortest(float value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace platform
