#pragma once

#include <string>

#include "platform/app/input_driver.h"
#include "platform/app/input_recorder.h"
#include "platform/app/options.h"
#include "platform/app/output_file.h"

namespace platform {

// Runs sneaky-stink with its command line; returns the process exit code (2 for bad input).
// makeBot builds the player asked for by --bot.
int runApp(int argc, char** argv, const InputDriverFactory& makeBot = {});
// A fixed-step run with no window: deterministic for a seed, traced as JSON lines.
int runHeadless(const Options& options, InputDriver* bot = nullptr);
// The store a run keeps its preferences in: --prefs, or the user's data folder. Empty, with
// error naming the argument, when --prefs names a file that is not one of this game's stores.
std::string storePath(const Options& options, std::string& error);
// Opens the recording --record asks for, unless its path is an input, the store or the run's
// other output (its path empty when there is none); false with error saying why. True, with
// nothing opened, when no recording is asked for.
bool openRecording(InputRecorder& recorder, const Options& options, const std::string& prefsPath,
                   const NamedFile& otherOutput, std::string& error);

}  // namespace platform
