#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "support/run_game.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The game binary run headless from the launch scene, as a player starts it, with scripted
// input; what it did is read back from its trace.
class HeadlessRun : public ::testing::Test {
  protected:
    HeadlessRun() { dir = freshTestFolder("sneaky-scenario"); }
    ~HeadlessRun() override { fs::remove_all(dir); }

    void storeBefore(const char* key, int value) {
        platform::Prefs::open((dir / "prefs.db").string());
        platform::Prefs::setInt(key, value);
        platform::Prefs::close();
    }

    // Runs the launch scene for the given seconds; fails the test on a non-zero exit.
    void run(double seconds, const json& events = json::array()) {
        std::ofstream(dir / "input.json") << json{{"events", events}}.dump();
        const GameRun r =
            runGame("--headless --scene 0 --seconds " + std::to_string(seconds) + " --input " +
                    (dir / "input.json").string() + " --trace " + (dir / "trace.jsonl").string() +
                    " --prefs " + (dir / "prefs.db").string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);)
            trace.push_back(json::parse(line));
    }

    std::vector<json> records(const std::string& type) const {
        std::vector<json> found;
        for (const json& record : trace)
            if (record["type"] == type) found.push_back(record);
        return found;
    }
    std::vector<json> prefsWrites(const std::string& key) const {
        std::vector<json> found;
        for (const json& record : records("prefs"))
            if (record["key"] == key) found.push_back(record);
        return found;
    }

    fs::path dir;
    std::vector<json> trace;
};

TEST_F(HeadlessRun, LaunchClearsTheKeysAndLoadsTheFirstLevelOneSecondLater) {
    storeBefore("keysCollected", 2);
    run(1.5);
    const auto keys = prefsWrites("keysCollected");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]["value"], 0);
    EXPECT_LE(keys[0]["frame"].get<int>(), 1);

    const auto scenes = records("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "Launch");
    EXPECT_EQ(scenes[1]["index"], 1);
    EXPECT_EQ(scenes[1]["name"], "Level1");
    EXPECT_GE(scenes[1]["gt"].get<double>(), 1.0 - 1e-6);
    EXPECT_LE(scenes[1]["gt"].get<double>(), 1.0 + kFrame + 1e-6);
    EXPECT_TRUE(records("error").empty()) << records("error")[0].dump();
    EXPECT_EQ(trace.back()["prefs"]["keysCollected"], 0);
}

TEST_F(HeadlessRun, APlayerWinsTheFirstLevelAndGoesOnToTheSecond) {
    // Past the tutorial's welcome, walk onto the spot ahead, stand still until both actions
    // are done (closing the tutorial's warning on the way), then go on.
    run(17.5, json::array({{{"at", 2.5}, {"tap", "GotIt"}},
                           {{"at", 3.0}, {"joystick", {0, 1}}},
                           {{"at", 3.5}, {"joystick", {0, 0}}},
                           {{"at", 5.5}, {"tap", "GotItSeen"}},
                           {{"at", 17.0}, {"tap", "NextLevelButton"}}}));
    EXPECT_TRUE(records("error").empty()) << records("error")[0].dump();

    std::vector<int> loaded;
    for (const json& scene : records("scene"))
        loaded.push_back(scene["index"]);
    EXPECT_EQ(loaded, (std::vector<int>{0, 1, 2}));

    int completed = 0;
    for (const json& log : records("log"))
        completed += log["text"] == "Action Completed" ? 1 : 0;
    EXPECT_EQ(completed, 2);
    int chimes = 0;
    for (const json& sound : records("sound"))
        chimes += sound["clip"] == "action_done" ? 1 : 0;
    EXPECT_EQ(chimes, 2);

    const auto coins = prefsWrites("CoinsCount");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]["value"], 50);
    const auto keys = prefsWrites("SceneKeysFound");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]["value"], "1,");
    EXPECT_EQ(trace.back()["scene"]["name"], "Level2");
}

}  // namespace
