#pragma once

#include "platform/app/input_driver.h"
#include "platform/app/options.h"

namespace platform {

// Runs sneaky-stink with its command line; returns the process exit code (2 for bad input).
// makeBot builds the player asked for by --bot.
int runApp(int argc, char** argv, const InputDriverFactory& makeBot = {});
// A fixed-step run with no window: deterministic for a seed, traced as JSON lines.
int runHeadless(const Options& options, InputDriver* bot = nullptr);

}  // namespace platform
