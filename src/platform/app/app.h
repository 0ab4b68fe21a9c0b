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
// Checks every file the run writes (the trace, the recording, the screenshot, the analytics
// log) before anything is created: none may be an input, the store, the assets folder or another
// output, and each must be a regular file or a new one in a folder that exists. False with error
// naming the option and why.
bool checkOutputs(const Options& options, const std::string& prefsPath, std::string& error);
// Readies the recording --record asks for (true, with nothing readied, when there is none).
bool openRecording(InputRecorder& recorder, const Options& options, std::string& error);

}  // namespace platform
