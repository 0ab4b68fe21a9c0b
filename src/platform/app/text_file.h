#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The files the game reads are small; anything larger is a mistake or an attack.
constexpr std::size_t kMaxTextFileBytes = 16u << 20;

// Reads a whole text file the player or a level designer hands the game. Only a regular file is
// read (a FIFO, a device or a folder would block or never end), at most maxBytes of it, and a NUL
// byte is refused (what follows it would be silently dropped by some readers). On failure error
// is "path: reason".
bool readTextFile(const std::string& path, std::string& text, std::string& error,
                  std::size_t maxBytes = kMaxTextFileBytes);

}  // namespace platform
