#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A session played from the launch scene with --record, then its recording played back with
// --input on fresh preferences and the same seed: the two traces must be the same, line for line.
class RecordReplay : public ::testing::Test {
  protected:
    RecordReplay() { dir = freshTestFolder("sneaky-record"); }
    ~RecordReplay() override { fs::remove_all(dir); }

    std::vector<std::string> lines(const fs::path& file) const {
        std::vector<std::string> all;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }

    // A headless run of the launch scene on its own preferences; returns its trace.
    std::vector<std::string> headless(const std::string& name, double seconds,
                                      const std::string& options) {
        const GameRun r =
            runGame("--headless --scene 0 --seed 7 --seconds " + std::to_string(seconds) +
                    " --prefs " + (dir / (name + ".db")).string() + " --trace " +
                    (dir / (name + ".jsonl")).string() + " " + options);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return lines(dir / (name + ".jsonl"));
    }

    std::vector<json> recorded() const {
        std::ifstream in(dir / "recording.json");
        return json::parse(in)["events"].get<std::vector<json>>();
    }

    static bool has(const std::vector<std::string>& trace, const std::string& text) {
        for (const std::string& line : trace)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::string recording() const { return (dir / "recording.json").string(); }

    fs::path dir;
};

TEST_F(RecordReplay, TheLevelBotsWinReplaysFromItsRecording) {
    const auto played = headless("played", 30, "--bot win --record " + recording());
    ASSERT_TRUE(has(played, "FBLevelCompleteEvent 1"));  // it won level 1 and went on
    const auto events = recorded();
    const auto count = [&](const char* kind) {
        return std::count_if(events.begin(), events.end(),
                             [&](const json& e) { return e.contains(kind); });
    };
    EXPECT_GT(count("joystick"), 10);
    EXPECT_GE(count("tap"), 2);  // the tutorial's and NEXT

    const auto replayed = headless("replayed", 30, "--input " + recording());
    EXPECT_EQ(replayed, played);
}

TEST_F(RecordReplay, AScriptsPressesTapsAndBackKeyAreRecordedAtTheirTimesAndReplay) {
    const json script = {{"events",
                          {{{"at", 1.9}, {"tap", {540, 1340}}},
                           {{"at", 2.5}, {"joystick", {-1, 0.25}}},
                           {{"at", 4}, {"joystick", {0, 0}}},
                           {{"at", 4.5}, {"press", "ActionButton"}},
                           {{"at", 6}, {"release", "ActionButton"}},
                           {{"at", 6.5}, {"back", true}},
                           {{"at", 7}, {"back", true}},
                           {{"at", 7.5}, {"tap", "PauseButton"}},
                           {{"at", 8}, {"tap", "ResumeButton"}}}}};
    std::ofstream(dir / "script.json") << script.dump();
    const auto played = headless(
        "played", 9, "--input " + (dir / "script.json").string() + " --record " + recording());
    ASSERT_TRUE(has(played, "\"timescale\",\"value\":0.0"));  // the back key paused

    const auto events = recorded();
    ASSERT_EQ(events.size(), script["events"].size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        json expected = script["events"][i];
        const double at = expected["at"];
        expected.erase("at");
        json got = events[i];
        // Taken on the first frame at or after the script's time.
        EXPECT_GE(got["at"].get<double>(), at - 1e-9) << got;
        EXPECT_LT(got["at"].get<double>(), at + 1.0 / 60 + 1e-9) << got;
        got.erase("at");
        EXPECT_EQ(got, expected);
    }
    EXPECT_EQ(headless("replayed", 9, "--input " + recording()), played);
}

// Windowed play records on the fixed step with input taken before each step, so a recording of
// the bot in a window replays headless to the trace of the bot played headless.
TEST_F(RecordReplay, AWindowedRecordingReplaysHeadlessLikeTheSameSessionPlayedHeadless) {
    // The GL driver, loaded and dropped at run time, leaves allocations a leak checker cannot
    // name; the game's own are checked by every headless run.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const GameRun windowed = runGame("--scene 0 --seed 7 --size 180x320 --bot win --prefs " +
                                     (dir / "windowed.db").string() + " --record " + recording() +
                                     " --screenshot " + (dir / "end.png").string() + " --at 8" +
                                     " --trace " + (dir / "windowed.jsonl").string());
    unsetenv("ASAN_OPTIONS");
    ASSERT_EQ(windowed.exitCode, 0) << windowed.output;
    const double seconds = 8;
    const auto replayed = headless("replayed", seconds, "--input " + recording());
    ASSERT_TRUE(has(replayed, "Action Completed"));
    EXPECT_TRUE(has(lines(dir / "windowed.jsonl"), "Action Completed")) << "the window's trace";
    const auto bot = headless("bot", seconds, "--bot win");
    ASSERT_EQ(replayed.size(), bot.size());
    EXPECT_EQ(replayed, bot);
}

}  // namespace
