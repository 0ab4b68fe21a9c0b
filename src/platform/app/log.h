#pragma once

#include <string_view>

namespace platform {

// A plain debug line: stderr and the trace ("log").
void logLine(std::string_view text);

// Bad content or a failed step the game goes on from: stderr and the trace ("error").
void logError(std::string_view text);

}  // namespace platform
