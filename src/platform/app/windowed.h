#pragma once

#include "platform/app/input_driver.h"
#include "platform/app/options.h"

namespace platform {

// Plays in a window at the display's refresh rate: touch, mouse and keyboard, sound and
// haptics. Returns the exit code; 2 when no window can be opened.
int runWindowed(const Options& options, InputDriver* bot = nullptr);

}  // namespace platform
