#pragma once

#include <cstdint>

// The kinds of action a level asks for; each drives one bool of the character's animator.
enum class ACTION_TYPE : std::int32_t { PUKE = 0, FART = 1, SHIT = 2, BURP = 3 };
