#pragma once

#include <cstdint>

#include "platform/object/enum_range.h"

// The kinds of action a level asks for; each drives one bool of the character's animator.
enum class ACTION_TYPE : std::int32_t { PUKE = 0, FART = 1, SHIT = 2, BURP = 3 };

template <>
struct platform::EnumRange<ACTION_TYPE> {
    static constexpr auto first = ACTION_TYPE::PUKE, last = ACTION_TYPE::BURP;
};
