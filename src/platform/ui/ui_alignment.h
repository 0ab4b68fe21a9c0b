#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/object/enum_range.h"

namespace platform {

// Where content sits in its box; scene files write the integer values.
enum class UiAlignment : std::int32_t {
    UpperLeft = 0,
    UpperCentre = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCentre = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCentre = 7,
    LowerRight = 8,
};

// x from 0 (left) to 1 (right), y from 0 (top) to 1 (bottom); a value out of range reads as
// UpperLeft.
inline glm::vec2 alignmentFraction(UiAlignment alignment) {
    int i = static_cast<int>(alignment);
    if (i < 0 || i > 8) i = 0;
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

template <>
struct EnumRange<UiAlignment> {
    static constexpr auto first = UiAlignment::UpperLeft, last = UiAlignment::LowerRight;
};

}  // namespace platform
