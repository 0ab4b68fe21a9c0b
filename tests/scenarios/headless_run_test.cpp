#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "support/game_trace.h"

using nlohmann::json;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The game run from the launch scene, as a player starts it, with scripted input; what it did
// is read back from its trace.
class HeadlessRun : public GameTrace {
  protected:
    void storeBefore(const char* key, int value) {
        platform::Prefs::open((dir / "prefs.db").string());
        platform::Prefs::setInt(key, value);
        platform::Prefs::close();
    }

    // Runs the launch scene for the given seconds, played by the input script or by the given
    // options.
    void run(double seconds, const json& events = json::array(), const std::string& options = "") {
        trace = GameTrace::run("0", seconds, events, options);
    }

    std::vector<json> records(const std::string& type) const {
        return GameTrace::records(trace, type);
    }
    std::vector<json> prefsWrites(const std::string& key) const {
        std::vector<json> found;
        for (const json& record : records("prefs"))
            if (record["key"] == key) found.push_back(record);
        return found;
    }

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

// A returning player: the keys won in an earlier run are cleared at the launch together with
// the list of levels they came from, so those levels give their keys again; coins stay.
TEST_F(HeadlessRun, ARelaunchLetsTheKeysOfEarlierRunsBeWonAgain) {
    const std::vector<json> earlier = GameTrace::run("2", 30, json::array(), "--bot win");
    ASSERT_EQ(earlier.back()["type"], "state");
    ASSERT_EQ(earlier.back()["prefs"]["SceneKeysFound"], "2,");
    ASSERT_EQ(earlier.back()["prefs"]["keysCollected"], 1);
    ASSERT_EQ(earlier.back()["prefs"]["CoinsCount"], 50);

    run(45, json::array(), "--bot win");  // launch, then levels 1 and 2 won
    const auto found = prefsWrites("SceneKeysFound");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0]["value"], "");
    const auto keys = prefsWrites("keysCollected");
    ASSERT_EQ(keys.size(), 2u) << "the launch's reset and level 2's key";
    EXPECT_EQ(keys[0]["value"], 0);
    EXPECT_EQ(keys[0]["frame"], found[0]["frame"]);
    EXPECT_EQ(keys[1]["value"], 1);
    EXPECT_EQ(trace.back()["scene"]["name"], "Level3");
    EXPECT_EQ(trace.back()["prefs"]["SceneKeysFound"], "1,2,");
    EXPECT_EQ(trace.back()["prefs"]["CoinsCount"], 150);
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
    ASSERT_EQ(keys.size(), 2u);  // the launch's reset, then the win
    EXPECT_EQ(keys[1]["value"], "1,");
    EXPECT_EQ(trace.back()["scene"]["name"], "Level2");
}

// The caught bot walks into the neighbour's view in the first level: the end screen comes up
// with no stars and no way on, no coins are paid, the level's key is given up and the level
// end still goes to analytics.
TEST_F(HeadlessRun, ACaughtPlayerEndsTheFirstLevelWithNothingEarned) {
    run(17, json::array(), " --bot caught");  // the tutorial's cards take their time to rise
    EXPECT_TRUE(records("error").empty()) << records("error")[0].dump();

    const auto analytics = records("analytics");
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0]["name"], "Level Achieved");
    EXPECT_EQ(analytics[0]["params"]["LevelNumber"], "1");

    for (const json& coins : prefsWrites("CoinsCount"))
        EXPECT_EQ(coins["value"], 0);
    const auto found = prefsWrites("SceneKeysFound");
    ASSERT_EQ(found.size(), 1u) << "only the launch's reset";
    EXPECT_EQ(found[0]["value"], "");
    // The launch clears the keys; the catch writes the lost key's count again after the end.
    const auto keys = prefsWrites("keysCollected");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_GT(keys[1]["frame"], analytics[0]["frame"]);
    EXPECT_EQ(keys[1]["value"], 0);

    const json& last = trace.back();
    ASSERT_EQ(last["type"], "state");
    EXPECT_EQ(last["scene"]["name"], "Level1");
    const auto shown = [&](const char* name) {
        const json& objects = last["objects"];
        return std::find(objects.begin(), objects.end(), name) != objects.end();
    };
    EXPECT_TRUE(shown("GameOverText"));
    EXPECT_TRUE(shown("ReplayButton"));
    for (const char* hidden : {"Star1", "Star2", "Star3", "NextLevelButton"})
        EXPECT_FALSE(shown(hidden)) << hidden;
}

}  // namespace
