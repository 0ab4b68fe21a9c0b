#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "hud/GameOverScreen_ChestLevel.h"
#include "hud/UIManager.h"
#include "platform/app/input.h"
#include "platform/app/trace.h"
#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/service_settings.h"
#include "platform/services/social_analytics.h"
#include "platform/ui/ui_input.h"
#include "player/GoldenToiletHandler.h"
#include "player/PlayerController.h"
#include "services/AdsManager.h"
#include "services/InterstitialPacing.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;
using platform::GameObject;
using platform::Input;
using platform::SceneManager;
using platform::Time;
using platform::UiInput;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game from its launch scene, the services kept on, the sandbox ad network set up by the
// settings a test names, played through the end screens the way a player taps them.
class AdsFlow : public EngineTest {
  protected:
    AdsFlow() {
        dir = freshTestFolder("sneaky-ads-flow");
        platform::Trace::open((dir / "trace.jsonl").string());
        platform::Prefs::deleteAll();
        Input::joystickAxes({0, 0});
        InterstitialPacing::ResetSession();
        platform::SocialAnalytics::useBackend(nullptr);
        std::string error;
        EXPECT_TRUE(SceneManager::loadBuildList(error)) << error;
    }
    ~AdsFlow() override {
        world.clearAll();
        for (const std::string& name : settingNames)
            unsetenv(name.c_str());
        platform::ServiceSettings::reload();
        platform::AdMediation::useBackend(nullptr);
        platform::SocialAnalytics::useBackend(nullptr);
        InterstitialPacing::ResetSession();
        Input::joystickAxes({0, 0});
        platform::Prefs::deleteAll();
        Time::timeScale(1);
        platform::Trace::close();
        fs::remove_all(dir);
    }

    void setting(const std::string& name, const std::string& value) {
        setenv(name.c_str(), value.c_str(), 1);
        settingNames.push_back(name);
    }
    // Starts the game with the settings given so far.
    void launch() {
        platform::ServiceSettings::reload();
        platform::AdMediation::useBackend(nullptr);
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow("0", errors)) << testing::PrintToString(errors);
        ASSERT_GE(stepUntil([] { return SceneManager::activeSceneBuildIndex() == 1; }, 3), 0);
    }

    template <class Condition>
    int stepUntil(Condition done, float limitSeconds) {
        const int limit = static_cast<int>(limitSeconds / kFrame);
        for (int frames = 0; frames <= limit; ++frames) {
            if (done()) return frames;
            step();
        }
        return -1;
    }
    void stepSeconds(float seconds) { step(static_cast<int>(seconds / kFrame + 0.5f)); }

    // Plays level 1 to a win (one step, then standing still on spots made underfoot) and waits
    // for the end screen's buttons.
    void winLevel1() {
        ASSERT_EQ(SceneManager::activeSceneBuildIndex(), 1);
        stepSeconds(0.5f);
        Input::joystickAxes({0, 1});
        step();
        Input::joystickAxes({0, 0});
        ASSERT_GE(
            stepUntil([] { return GameManager::instance && GameManager::instance->isGameOver; },
                      40),
            0);
        stepSeconds(5);
    }
    // Taps a button of the end screen; a load it asks for happens at the frame's end.
    void tap(const std::string& name) {
        ASSERT_TRUE(UiInput::tapNamed(name)) << name;
        step();
    }

    std::vector<json> records(const std::string& type) const {
        std::vector<json> found;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            json record = json::parse(line);
            if (record["type"] == type) found.push_back(record);
        }
        return found;
    }
    int adCalls(const std::string& call, const std::string& format) const {
        int count = 0;
        for (const json& record : records("ad"))
            count += record["call"] == call && record.value("format", "") == format;
        return count;
    }
    std::vector<std::string> logLines(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const json& record : records("log")) {
            const std::string text = record["text"];
            if (text.rfind(prefix, 0) == 0) lines.push_back(text);
        }
        return lines;
    }
    std::vector<std::string> analytics() const {
        std::vector<std::string> events;
        for (const json& record : records("analytics"))
            events.push_back(record["name"].get<std::string>() + " " +
                             record["params"].value("LevelNumber", ""));
        return events;
    }

    fs::path dir;
    std::vector<std::string> settingNames;
};

TEST_F(AdsFlow, TheSecondLevelEndShowsATestInterstitialAndTheNextLevelWaitsForItsClose) {
    launch();
    winLevel1();
    tap("ReplayButton");
    EXPECT_EQ(adCalls("show", "interstitial"), 0) << "not at the first level end";
    ASSERT_EQ(SceneManager::activeSceneBuildIndex(), 1);
    EXPECT_FALSE(GameManager::instance->isGameOver) << "replayed at once";

    winLevel1();
    tap("NextLevelButton");
    EXPECT_EQ(adCalls("displayed", "interstitial"), 1);
    ASSERT_NE(world.findObject("TestAd(Clone)"), nullptr);
    EXPECT_EQ(Time::timeScale(), 0);
    stepSeconds(2);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1) << "the level stays put under the ad";
    EXPECT_FALSE(UiInput::tapNamed("AdCloseButton")) << "not closable before its countdown";
    stepSeconds(1.5f);
    tap("AdCloseButton");
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(world.findObject("TestAd(Clone)"), nullptr);
    EXPECT_EQ(logLines("QZ: Interstitial dismissed").size(), 1u);
    EXPECT_EQ(analytics(),
              (std::vector<std::string>{"Level Achieved 1", "Level Replay 1", "Level Achieved 1"}));
    EXPECT_EQ(adCalls("hidden", "interstitial"), 1);
}

TEST_F(AdsFlow, WithoutFillOrWhenTheAdCannotShowTheGameMovesOnAtOnce) {
    const struct {
        const char* fill;
        const char* logLine;
    } cases[] = {
        {"no_fill", "QZ: Interstitial failed to load with error code: 204"},
        {"display_failure", "QZ: Interstitial failed to display with error code: -23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        world.clearAll();
        InterstitialPacing::ResetSession();
        setting("SNEAKY_STINK_AD_SANDBOX_INTERSTITIAL", c.fill);
        setting("SNEAKY_STINK_INTERSTITIAL_FIRST_LEVEL_END", "1");
        launch();
        int callbacks = 0;
        GameObject* services = world.findObject("ReferenceLinker");
        ASSERT_NE(services, nullptr);
        services->getComponent<AdsManager>()->CallbackEvent.listeners().add(&callbacks,
                                                                            [&] { ++callbacks; });
        winLevel1();
        if (std::string(c.fill) == "no_fill") {
            EXPECT_GE(logLines(c.logLine).size(), 2u) << "a load that fails retries";
        }
        tap("NextLevelButton");
        EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(world.findObject("TestAd(Clone)"), nullptr);
        EXPECT_EQ(Time::timeScale(), 1);
        if (std::string(c.fill) == "display_failure") EXPECT_EQ(logLines(c.logLine).size(), 1u);
        EXPECT_EQ(adCalls("displayed", "interstitial"), 0);
    }
}

TEST_F(AdsFlow, TheBonusKeysComeWithARewardedAdWatchedToTheEndAndNotWithOneClosedEarly) {
    launch();
    GameManager::keysCollected(3);
    winLevel1();
    tap("NextLevelButton");
    ASSERT_EQ(SceneManager::activeSceneName(), "Keys+Chest_Scene");
    EXPECT_EQ(adCalls("show", "interstitial"), 0);
    ASSERT_GE(
        stepUntil(
            [] { return GameManager::instance && GameManager::instance->Toilets.size() == 4; }, 2),
        0);
    GameManager& gm = *GameManager::instance;
    // Three toilets open (each walked into), which brings up the bonus end screen.
    for (int opened = 1; opened <= 3; ++opened) {
        ASSERT_GE(stepUntil(
                      [&] {
                          for (const auto& toilet : gm.Toilets) {
                              if (toilet->isOpened) continue;
                              glm::vec3 to = toilet->transform().position() -
                                             gm.player->transform().position();
                              to.y = 0;
                              const glm::vec3 dir = glm::length(to) > 0 ? glm::normalize(to) : to;
                              Input::joystickAxes({dir.x, dir.z});
                              break;
                          }
                          return gm.TotalToiletsOpened == opened;
                      },
                      5),
                  0)
            << "toilet " << opened;
        Input::joystickAxes({0, 0});
        stepSeconds(2.5f);
    }
    GameObject& screen = gm.uiManager->gameOverScreen_ChestLEvel->gameObject();
    ASSERT_TRUE(screen.activeSelf());
    ASSERT_EQ(GameManager::keysCollected(), 0);

    // Closed before the countdown ends: no keys, the offer stays.
    tap("RV_Button");
    EXPECT_EQ(adCalls("displayed", "rewarded"), 1);
    stepSeconds(2);
    tap("AdCloseButton");
    stepSeconds(5);
    EXPECT_EQ(GameManager::keysCollected(), 0);
    EXPECT_TRUE(screen.activeSelf());
    EXPECT_TRUE(logLines("QZ: Rewarded ad received reward").empty());

    // Watched to the end: three keys, and play resumes once the ad is closed.
    tap("RV_Button");
    EXPECT_EQ(adCalls("displayed", "rewarded"), 2);
    stepSeconds(5.2f);
    EXPECT_EQ(logLines("QZ: Rewarded ad received reward").size(), 1u);
    EXPECT_EQ(GameManager::keysCollected(), 3);
    EXPECT_EQ(Time::timeScale(), 0) << "the ad is still up";
    tap("AdCloseButton");
    EXPECT_FALSE(screen.activeSelf());
    EXPECT_FALSE(gm.isGameOver);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(logLines("QZ: Rewarded ad dismissed").size(), 2u);
    EXPECT_EQ(adCalls("reward", "rewarded"), 1);
    EXPECT_EQ(analytics(), std::vector<std::string>{"Level Achieved 1"});
}

TEST_F(AdsFlow, ALevelStartedOnItsOwnPlaysWithoutAdsAndSaysSoOnce) {
    testing::internal::CaptureStderr();
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneManager::loadNow("1", errors)) << testing::PrintToString(errors);
    winLevel1();
    tap("NextLevelButton");
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(adCalls("show", "interstitial"), 0);
    // One line for level 1, one for level 2.
    std::vector<std::string> notes;
    for (const json& record : records("log"))
        if (record["text"].get<std::string>().find("is kept across loads") != std::string::npos)
            notes.push_back(record["text"]);
    ASSERT_EQ(notes.size(), 2u) << log;
    EXPECT_NE(notes[0].find("Level1.json"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("GameOverScreen.json"), std::string::npos) << notes[0];
}

}  // namespace
