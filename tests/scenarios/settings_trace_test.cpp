#include <gtest/gtest.h>

#include <algorithm>

#include "support/game_trace.h"

using nlohmann::json;

namespace {

// Passes level 1's welcome, pauses, switches one setting, resumes, then walks and stands still so
// the first action runs (sounds and a pulse every frame), its warning passed as well.
json switchThenAct(const char* toggle) {
    json events = json::array({{{"at", 0.8}, {"tap", "GotIt"}}});
    if (toggle) {
        events.push_back({{"at", 1.1}, {"tap", "PauseButton"}});
        events.push_back({{"at", 1.15}, {"tap", toggle}});
        events.push_back({{"at", 1.2}, {"back", true}});
    }
    events.push_back({{"at", 1.5}, {"joystick", {0, 1}}});
    events.push_back({{"at", 2.0}, {"joystick", {0, 0}}});
    events.push_back({{"at", 4.0}, {"tap", "GotItSeen"}});
    return events;
}

std::size_t count(const std::vector<json>& found, const char* mode) {
    return std::count_if(found.begin(), found.end(), [&](const json& r) {
        return mode ? r["mode"] == mode : r["mode"] != "music";
    });
}

class Settings : public GameTrace {};

TEST_F(Settings, EachSwitchSilencesItsOutputAtOnceAndAfterARestart) {
    struct Case {
        const char* toggle;
        const char* type;
        const char* mode;  // for sounds: "music", or null for every effect
    };
    const Case cases[] = {
        {"SoundToggle", "sound", nullptr},
        {"MusicToggle", "sound", "music"},
        {"VibrationToggle", "haptic", nullptr},
    };
    auto counted = [](const std::vector<json>& trace, const Case& c, double from) {
        const std::vector<json> found = records(trace, c.type, from);
        return std::string(c.type) == "sound" ? count(found, c.mode) : found.size();
    };
    const std::vector<json> untouched = run("1", 6, switchThenAct(nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggle);
        // Left alone, the level makes these lines (music at its start).
        EXPECT_GT(counted(untouched, c, c.mode ? 0 : 1.2), 0u);

        std::filesystem::remove(dir / "prefs.db");
        const std::vector<json> switched = run("1", 6, switchThenAct(c.toggle));
        EXPECT_EQ(counted(switched, c, 1.2), 0u);
        // The action ran all the same: its other output is there.
        const char* other = std::string(c.type) == "haptic" ? "sound" : "haptic";
        EXPECT_FALSE(records(switched, other, 1.2).empty());

        const std::vector<json> restarted = run("1", 6, switchThenAct(nullptr));
        EXPECT_EQ(counted(restarted, c, 0), 0u);
    }
}

TEST_F(Settings, ReducedMotionIsStoredAndKept) {
    run("1", 2, switchThenAct("MotionToggle"));
    const std::vector<json> restarted = run("1", 0.5, json::array());
    ASSERT_FALSE(restarted.empty());
    EXPECT_EQ(restarted.back()["prefs"]["ReducedMotionState"], 1);
}

}  // namespace
