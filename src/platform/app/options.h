#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The command line of sneaky-stink.
struct Options {
    bool headless = false;
    std::string scene;  // build index, scene name or .json path; the launch scene when empty
    std::optional<double> seconds;
    std::optional<long long> frames;
    double dt = 1.0 / 60.0;
    std::string inputScript;
    std::string tracePath;
    std::string recordPath;  // where to write what the player did, as an input script
    std::string prefsPath;   // the user's data folder when empty
    std::uint64_t seed = 1;
    int width = 720;
    int height = 1280;
    std::string screenshotPath;
    double screenshotAt = 1.0;
    std::string bot;  // "win", "caught" or "human": the level bot plays; empty for the person
    bool help = false;
    bool version = false;

    // On a bad argument returns nullopt and sets error to one line naming it.
    static std::optional<Options> parse(int argc, char** argv, std::string& error);
    // Every option with one line of help.
    static std::string usage();
    // "sneaky-stink 0.7.0", with the commit when the build knew it.
    static std::string versionText();
};

}  // namespace platform
