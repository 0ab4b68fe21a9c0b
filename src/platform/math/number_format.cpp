#include "platform/math/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

std::string formatFixed2(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // A float has 24 significant bits and 100 needs 7, so this product is exact in a double and
    // the rounding below sees the float's true value, not a decimal approximation of it.
    const double hundredths = std::round(static_cast<double>(value) * 100.0);
    if (hundredths == 0) return "0.00";

    // A whole number below 2^53: printf writes it exactly, as to_chars would.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", std::fabs(hundredths));
    std::string whole(digits);
    if (whole.size() < 3) whole.insert(0, 3 - whole.size(), '0');
    whole.insert(whole.size() - 2, 1, '.');
    return hundredths < 0 ? "-" + whole : whole;
}

std::string formatShortest(float value) {
#ifdef __cpp_lib_to_chars
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
#else
    return formatShortestByPrintf(value);
#endif
}

std::string formatShortestByPrintf(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";
    // The fewest significant digits that read back as the same float.
    char text[64];
    for (int precision = 0; precision < 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, std::fabs(static_cast<double>(value)));
        if (std::strtof(text, nullptr) == std::fabs(value)) break;
    }
    const std::string scientific(text);
    const std::size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    // Then, like to_chars, the plain form when it is no longer than the scientific one.
    std::string fixed;
    const int count = static_cast<int>(digits.size());
    if (exponent < 0)
        fixed = "0." + std::string(-exponent - 1, '0') + digits;
    else if (count <= exponent + 1)
        // A whole number: to_chars writes its exact digits rather than padding with zeros.
        fixed = (std::snprintf(text, sizeof text, "%.0f", std::fabs(static_cast<double>(value))),
                 std::string(text));
    else
        fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace platform
