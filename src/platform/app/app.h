#pragma once

#include "platform/app/options.h"

namespace platform {

// Runs sneaky-stink with its command line; returns the process exit code (2 for bad input).
int runApp(int argc, char** argv);
// A fixed-step run with no window: deterministic for a seed, traced as JSON lines.
int runHeadless(const Options& options);

}  // namespace platform
