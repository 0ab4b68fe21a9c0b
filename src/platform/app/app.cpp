/*
 * Runs the program from its command line: runApp parses the options, answers help and version
 * itself, makes the bot and hands over to the headless or windowed run. The headless run checks
 * its inputs and output paths, sets the random seed and clock, loads the scene and steps the world
 * by a fixed time in slices of about ten milliseconds. A closing step then finishes the recording,
 * writes the final state to the trace and picks the exit code.
 */
#include "platform/app/app.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/app/browser.h"
#include "platform/app/input_recorder.h"
#include "platform/app/input_script.h"
#include "platform/app/log.h"
#include "platform/app/output_file.h"
#include "platform/app/random.h"
#include "platform/app/trace.h"
#include "platform/app/windowed.h"
#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/social_analytics_sandbox.h"

namespace platform {

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "sneaky-stink: %s\n", message.c_str());
    return 2;
}

// Written by the signal handler and polled by the headless loop, hence the volatile sig_atomic_t;
// 0 means no signal has come.
volatile std::sig_atomic_t stopSignal = 0;

void stop(int signal) {
    stopSignal = signal;
}

void writeState() {
    nlohmann::json body;
    body["scene"] = {{"index", SceneManager::activeSceneBuildIndex()},
                     {"name", SceneManager::activeSceneName()}};
    nlohmann::json prefs = nlohmann::json::object();
    for (const auto& entry : Prefs::entries())
        std::visit([&](const auto& value) { prefs[entry.key] = value; }, entry.value);
    body["prefs"] = prefs;
    nlohmann::json names = nlohmann::json::array();
    for (const auto& object : World::current().objects())
        if (object->activeInHierarchy() && !object->destroyPending()) names.push_back(object->name);
    body["objects"] = names;
    // Bytes that are not valid UTF-8, in an object name say, are replaced; the library's default
    // handler would throw.
    const std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Drops the outer braces, so {"a":1} is passed on as "a":1.
    Trace::writeRaw("state", std::string_view(text).substr(1, text.size() - 2));
}

}  // namespace

// An empty result means failure, with the reason in error. A browser that refuses storage is not a
// failure: the run goes on with a store in memory.
std::string storePath(const Options& options, std::string& error) {
    if (options.prefsPath.empty()) {
        if (const std::optional<std::string> why = Browser::storeRefused()) {
            logError("prefs: " + *why + "; using an in-memory store, nothing will be kept");
            return ":memory:";
        }
        return Prefs::defaultPath();
    }
    if (const std::optional<std::string> why = Prefs::notAStore(options.prefsPath)) {
        error = "--prefs: " + options.prefsPath + " is not this game's preference store (" + *why +
                "); left it untouched";
        return {};
    }
    return options.prefsPath;
}

// Stops at the first output that clashes or cannot be opened. The analytics log is included
// because its path follows from the preference store.
bool checkOutputs(const Options& options, const std::string& prefsPath, std::string& error) {
    struct Output {
        const char* option;
        const char* label;
        std::string path;
    };
    const Output outputs[] = {
        {"--trace", "trace file", options.tracePath},
        {"--record", "recording", options.recordPath},
        {"--screenshot", "screenshot", options.screenshotPath},
        {"analytics_log", "analytics log", SandboxSocialAnalytics::logPathFor(prefsPath)},
    };
    const std::vector<NamedFile> inputs = runFiles(options.scene, options.inputScript, prefsPath);
    for (const Output& output : outputs) {
        if (output.path.empty()) continue;
        if (output.path == "-" && output.path == options.tracePath) continue;  // standard output
        std::vector<NamedFile> kept = inputs;
        // Only outputs earlier in the array are compared, so a shared path is blamed on the later
        // option: with a.txt given to both --trace and --record, --record is refused.
        for (const Output& other : outputs)
            if (&other < &output) kept.push_back({std::string("the ") + other.label, other.path});
        if (const std::optional<std::string> clash = overwrites(output.path, kept)) {
            error = std::string(output.option) + ": " + output.path + " is " + *clash + "; the " +
                    output.label + " would overwrite it";
            return false;
        }
        if (const std::optional<std::string> why = outputRefused(output.path)) {
            error = std::string(output.option) + ": " + output.path + ": cannot open the " +
                    output.label + " for writing (" + *why + ")";
            return false;
        }
    }
    return true;
}

// No path counts as success and leaves the recorder unopened. The scene falls back to "0" as in
// runHeadless, so the recording names the scene that is played.
bool openRecording(InputRecorder& recorder, const Options& options, std::string& error) {
    if (options.recordPath.empty()) return true;
    return recorder.open(options.recordPath, options.scene.empty() ? "0" : options.scene,
                         options.seed, error);
}

int runHeadless(const Options& options, InputDriver* bot) {
    // Every input is checked before any output is created, and no output may be one of them.
    InputScript script;
    std::string error;
    if (!options.inputScript.empty() && !script.load(options.inputScript, error))
        return fail(error);
    if (!SceneManager::loadBuildList(error)) return fail(error);
    const std::string prefsPath = storePath(options, error);
    if (prefsPath.empty()) return fail(error);
    if (!checkOutputs(options, prefsPath, error)) return fail(error);
    if (!options.tracePath.empty()) Trace::hold();
    InputRecorder recorder;
    if (!openRecording(recorder, options, error)) return fail(error);

    // Seed, clock and preferences are set before the world exists, so that objects created by the
    // scene load already start from them.
    Random::seed(options.seed);
    Time::reset();
    Time::simulatedRealtime(true);
    Prefs::open(prefsPath);

    World world;
    std::vector<std::string> errors;
    if (!SceneManager::loadNow(options.scene.empty() ? "0" : options.scene, errors)) {
        for (const std::string& line : errors)
            std::fprintf(stderr, "sneaky-stink: %s\n", line.c_str());
        Trace::close();
        return 2;
    }
    if (!options.tracePath.empty() && !Trace::open(options.tracePath, error))
        return fail("--trace: " + error);
    // A stopped run ends as a finished one does: the recording and the trace's state kept.
    stopSignal = 0;
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    // An explicit frame count wins over seconds. Otherwise 10 seconds at a dt of 0.02 give 500
    // frames, rounded so that a quotient just under 500 does not lose one.
    const long long frames = options.frames
                                 ? *options.frames
                                 : std::llround(options.seconds.value_or(10.0) / options.dt);
    long long frame = 0;
    // As fast as the machine goes; a page gets control back every few milliseconds.
    const auto chunk = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
        do {
            // The count rises after the comparison: a limit of 3 plays frames 0, 1 and 2, and the
            // fourth test ends the run.
            if (frame++ >= frames || stopSignal || Trace::failure()) return false;
            // Scripted input comes first, then the bot's, then the recorder, all before the step
            // that plays the frame.
            script.dispatchUntil(Time::unscaledTime());
            if (bot) bot->beforeFrame();
            recorder.afterInput();
            world.step(static_cast<float>(options.dt));
        } while (std::chrono::steady_clock::now() < until);
        return true;
    };
    const auto finish = [&] {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        int exitCode = 0;
        std::string closeError;
        if (!recorder.close(closeError)) exitCode = fail("--record: " + closeError);
        // The state goes into the trace, so this has to come before Trace::close.
        writeState();
        if (const std::optional<std::string> failure = Trace::failure())
            exitCode = fail("--trace: " + *failure);
        Trace::close();
        // Follows the shell convention of 128 plus the signal: SIGINT (2) gives 130, SIGTERM (15)
        // gives 143. A failure found above keeps its own code.
        if (stopSignal && exitCode == 0) {
            std::fprintf(stderr, "sneaky-stink: stopped by signal %d; what was played is kept\n",
                         static_cast<int>(stopSignal));
            exitCode = 128 + stopSignal;
        }
        return exitCode;
    };
    return Browser::runMainLoop(chunk, finish, true);
}

int runApp(int argc, char** argv, const InputDriverFactory& makeBot) {
    std::string error;
    const std::optional<Options> options = Options::parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "sneaky-stink: %s\n(sneaky-stink --help lists the options)\n",
                     error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(Options::usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(Options::versionText().c_str(), stdout);
        return 0;
    }
    std::unique_ptr<InputDriver> bot;
    if (!options->bot.empty()) {
        // The bot stays owned here for the whole run; both kinds of run only borrow the pointer.
        if (makeBot) bot = makeBot(options->bot);
        if (!bot) {
            std::fprintf(stderr, "sneaky-stink: --bot: this program has no level bot\n");
            return 2;
        }
    }
    if (options->headless) return runHeadless(*options, bot.get());
    return runWindowed(*options, bot.get());
}

}  // namespace platform
