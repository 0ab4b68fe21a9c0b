#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene/scene_manager.h"
#include "support/game_trace.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Level 1 played headless by the game binary from a plain input script, as a new player meets
// its tutorial: read back from the trace.
class TutorialPlay : public GameTrace {
  protected:
    // A copy of level 1 with the tutorial listed before the player instead of after it.
    std::string levelWithTutorialFirst() {
        json level;
        std::ifstream(platform::SceneManager::assetsDir() + "/scenes/Level1.json") >> level;
        json& objects = level["objects"];
        auto named = [&](const char* name) {
            for (auto it = objects.begin(); it != objects.end(); ++it)
                if ((*it)["name"] == name) return it;
            return objects.end();
        };
        EXPECT_NE(named("Tutorial"), objects.end());
        const json tutorial = *named("Tutorial");
        objects.erase(named("Tutorial"));
        objects.insert(named("Player"), tutorial);
        // Named as the shipped file, so the copy keeps level 1's build index.
        const fs::path copy = dir / "Level1.json";
        std::ofstream(copy) << level.dump(2);
        return copy.string();
    }

    void run(const std::string& scene, double seconds, const json& events) {
        trace = GameTrace::run(scene, seconds, events);
        ASSERT_FALSE(HasFailure());
    }

    std::vector<json> records(const std::string& type) const {
        std::vector<json> found;
        for (const json& record : trace)
            if (record["type"] == type) found.push_back(record);
        return found;
    }
    std::vector<std::string> logs() const {
        std::vector<std::string> lines;
        for (const json& log : records("log"))
            lines.push_back(log["text"]);
        return lines;
    }
    std::vector<std::string> tutorialLogs() const {
        std::vector<std::string> lines;
        for (const std::string& line : logs())
            if (line.starts_with("StartTutorialStep ") || line.starts_with("StopTutorialStep "))
                lines.push_back(line);
        return lines;
    }
    std::vector<float> timeScales() const {
        std::vector<float> values;
        for (const json& record : records("timescale"))
            values.push_back(record["value"]);
        return values;
    }
    std::vector<std::string> prefsWritten(const std::string& key) const {
        std::vector<std::string> values;
        for (const json& record : records("prefs"))
            if (record["key"] == key) values.push_back(record["value"].dump());
        return values;
    }
    // Objects active when the run ended.
    std::vector<std::string> shownAtTheEnd() const {
        if (trace.empty()) return {};
        return trace.back()["objects"];
    }

    std::vector<json> trace;
};

// Welcome (paused) → GOT IT → walk out of the start zone → stand still: the action starts the
// warning (paused) → OK → the tutorial ends.
const std::vector<std::string> kWholeTutorial = {
    "StopTutorialStep 0", "StartTutorialStep 1", "StartTutorialStep 3", "StartTutorialStep 4",
    "StopTutorialStep 4", "StartTutorialStep 2", "StopTutorialStep 3"};

bool showsAnyTutorialPanel(const std::vector<std::string>& objects) {
    for (const std::string& name : objects)
        if (name.find("Tut_Panel") != std::string::npos) return true;
    return false;
}

int starsShown(const std::vector<std::string>& objects) {
    return static_cast<int>(std::count_if(objects.begin(), objects.end(), [](const auto& name) {
        return name == "Star1" || name == "Star2" || name == "Star3";
    }));
}

TEST_F(TutorialPlay, ANewPlayerGoesThroughEveryStepAndWinsWhereverTheTutorialIsListed) {
    for (const bool tutorialFirst : {false, true}) {
        SCOPED_TRACE(tutorialFirst ? "tutorial before the player" : "shipped level");
        trace.clear();
        fs::remove(dir / "prefs.db");
        const std::string scene = tutorialFirst ? levelWithTutorialFirst() : "1";
        run(scene, 13,
            json::array({{{"at", 1.5}, {"tap", "GotIt"}},
                         {{"at", 2.0}, {"joystick", {0, 1}}},
                         {{"at", 2.5}, {"joystick", {0, 0}}},
                         {{"at", 4.5}, {"tap", "GotItSeen"}}}));
        EXPECT_TRUE(records("error").empty()) << records("error")[0].dump();
        EXPECT_EQ(tutorialLogs(), kWholeTutorial);
        // The welcome and the warning freeze the game until their buttons are tapped.
        EXPECT_EQ(timeScales(), (std::vector<float>{0, 1, 0, 1}));

        // The warning comes while the first action is under way, and the level is still won.
        const std::vector<std::string> lines = logs();
        const auto warning = std::find(lines.begin(), lines.end(), "StartTutorialStep 4");
        const auto completed = std::find(lines.begin(), lines.end(), "Action Completed");
        EXPECT_LT(warning, completed);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Action Completed"), 2);
        EXPECT_EQ(prefsWritten("SceneKeysFound"), (std::vector<std::string>{"\"1,\""}));
        EXPECT_EQ(prefsWritten("CoinsCount"), (std::vector<std::string>{"50"}));
        const std::vector<std::string> shown = shownAtTheEnd();
        EXPECT_NE(std::find(shown.begin(), shown.end(), "GameOverScreen"), shown.end());
        EXPECT_EQ(starsShown(shown), 3);
        EXPECT_FALSE(showsAnyTutorialPanel(shown));
    }
}

TEST_F(TutorialPlay, APlayerCaughtAfterTheTutorialLosesTheLevel) {
    // Round the coffee table onto the neighbour's beat and act there; the end screen follows the
    // catch after its moment.
    run("1", 20,
        json::array({{{"at", 1.5}, {"tap", "GotIt"}},
                     {{"at", 2.0}, {"joystick", {0, 1}}},
                     {{"at", 3.0}, {"joystick", {-1, 0}}},
                     {{"at", 3.25}, {"joystick", {0, 1}}},
                     {{"at", 3.8}, {"joystick", {0, 0}}},
                     {{"at", 5.5}, {"tap", "GotItSeen"}}}));
    EXPECT_TRUE(records("error").empty()) << records("error")[0].dump();
    EXPECT_EQ(tutorialLogs(), kWholeTutorial);
    const std::vector<std::string> lines = logs();
    EXPECT_LT(std::count(lines.begin(), lines.end(), "Action Completed"), 2);
    EXPECT_EQ(prefsWritten("keysCollected"), (std::vector<std::string>{"0"}));
    EXPECT_TRUE(prefsWritten("SceneKeysFound").empty());
    const std::vector<std::string> shown = shownAtTheEnd();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "GameOverScreen"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "ReplayButton"), shown.end());
    EXPECT_EQ(starsShown(shown), 0);
    EXPECT_FALSE(showsAnyTutorialPanel(shown));
}

}  // namespace
