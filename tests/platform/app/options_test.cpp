/*
 * Checks the command line from both ends. The help and version tests run the game through runGame
 * and read its exit code and output, while parse calls the option parser directly. The help test
 * joins the two: each option line the game prints is turned into arguments and fed back to the
 * parser, so help and parser cannot drift apart.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/options.h"
#include "support/run_game.h"

namespace {

using platform::Options;

// Puts a program name in front, as a real argv has. The char pointers lead into the strings of
// args, so the insert comes first: growing args later could leave them dangling.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "sneaky-stink");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return Options::parse(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(CommandLine, HelpGivesEveryOptionOneLineThatTheParserAccepts) {
    const GameRun r = runGame("--help");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The 9 skips "options:\n" itself, eight characters and the newline, so the loop starts at the
    // first option.
    std::istringstream lines(r.output.substr(r.output.find("options:\n") + 9));
    int listed = 0;
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 tests only for a prefix. It also means that any line after the
        // options list fails the test.
        ASSERT_EQ(line.rfind("  --", 0), 0u) << "not an option line: " << line;
        std::istringstream words(line);
        std::string name, value;
        words >> name >> value;
        // A value's placeholder is in capitals; help text never starts with one.
        const bool takesValue =
            !value.empty() && std::isupper(static_cast<unsigned char>(value[0]));
        std::vector<std::string> args = {name};
        // A placeholder other than these three is taken as a number: "--name N" would be parsed as
        // "--name 1".
        if (takesValue)
            args.push_back(value == "WxH"    ? "100x100"
                           : value == "FILE" ? "f"
                           : value == "MODE" ? "win"
                                             : "1");
        std::string error;
        EXPECT_TRUE(parse(args, error)) << line << ": " << error;
        ++listed;
    }
    // Guards against a pass with nothing checked, as an empty list would skip the loop.
    EXPECT_GE(listed, 10) << r.output;
}

TEST(CommandLine, VersionPrintsTheBuildsVersion) {
    const GameRun r = runGame("--version");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.rfind("sneaky-stink ", 0), 0u) << r.output;
    EXPECT_NE(r.output.find_first_of("0123456789"), std::string::npos) << r.output;
}

TEST(CommandLine, AnUnknownOptionSuggestsTheClosestKnownOne) {
    const struct {
        std::string arg;
        std::string suggestion;  // empty: nothing is near enough to suggest
    } cases[] = {
        {"--sene", "--scene"},           {"--headles", "--headless"}, {"-seed", "--seed"},
        {"--screnshot", "--screenshot"}, {"--fullscreen", ""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse({c.arg}, error));
        EXPECT_EQ(error.rfind("unknown argument '" + c.arg + "'", 0), 0u) << error;
        if (c.suggestion.empty())
            EXPECT_EQ(error.find("did you mean"), std::string::npos) << error;
        else
            EXPECT_NE(error.find("did you mean " + c.suggestion + "?"), std::string::npos) << error;
    }
}

}  // namespace
