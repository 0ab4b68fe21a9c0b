/*
 * Plays the game from its launch scene through wins, a catch and the bonus scene, and checks when
 * ads appear, what they hold up and what they pay out. Settings go into the environment first,
 * launch() then rereads them and loads the first scene, a bot or a steered joystick plays, and
 * named buttons are tapped. The outcome is read from the scene, the time scale and the records of
 * the engine trace. Preferences, pacing, backends, time scale and environment outlive a test, so
 * the fixture resets them around each one. One test loads a level directly, to show play without
 * the launch scene.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bot/LevelBot.h"
#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "hud/GameOverScreen_ChestLevel.h"
#include "hud/UIManager.h"
#include "platform/app/input.h"
#include "platform/audio/audio.h"
#include "platform/audio/recording_audio.h"
#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/service_settings.h"
#include "platform/services/social_analytics.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input.h"
#include "player/GoldenToiletHandler.h"
#include "player/PlayerController.h"
#include "services/AdsManager.h"
#include "services/InterstitialPacing.h"
#include "support/traced_engine_test.h"

using nlohmann::json;
using platform::GameObject;
using platform::Input;
using platform::SceneManager;
using platform::Time;
using platform::UiInput;

namespace {

// The game time of one step; stepSeconds divides by it.
constexpr float kFrame = 1.0f / 60.0f;

// The game from its launch scene, the services kept on, the sandbox ad network set up by the
// settings a test names, played through the end screens the way a player taps them.
class AdsFlow : public TracedEngineTest {
  protected:
    AdsFlow() : TracedEngineTest("sneaky-ads-flow") {
        platform::Prefs::deleteAll();
        Input::joystickAxes({0, 0});
        InterstitialPacing::ResetSession();
        platform::SocialAnalytics::useBackend(nullptr);
        std::string error;
        // An EXPECT, because a fatal ASSERT cannot be used in a constructor.
        EXPECT_TRUE(SceneManager::loadBuildList(error)) << error;
    }
    ~AdsFlow() override {
        // The scene goes first, before the settings and backends its objects may use are taken
        // away.
        world.clearAll();
        for (const std::string& name : settingNames)
            unsetenv(name.c_str());
        // Comes after the unsetenv loop, so that the reread settings hold nothing of this test.
        platform::ServiceSettings::reload();
        platform::AdMediation::useBackend(nullptr);
        platform::SocialAnalytics::useBackend(nullptr);
        InterstitialPacing::ResetSession();
        Input::joystickAxes({0, 0});
        platform::Prefs::deleteAll();
        // An ad on screen holds the time scale at 0, and a test that fails under one would leave
        // it there for the next.
        Time::timeScale(1);
    }

    // Takes effect at the next launch(). A second call with the same name overwrites the value,
    // which the tests with several cases rely on; the name is then listed twice, but unsetting a
    // missing variable does nothing.
    void setting(const std::string& name, const std::string& value) {
        setenv(name.c_str(), value.c_str(), 1);
        settingNames.push_back(name);
    }
    // Starts the game with the settings given so far.
    void launch() {
        // The settings are reread before the ad backend is reset and the scene loads, so a second
        // launch in one test gets its own ad behaviour and not the previous one's.
        platform::ServiceSettings::reload();
        platform::AdMediation::useBackend(nullptr);
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow("0", errors)) << testing::PrintToString(errors);
        // The launch scene goes on to level 1 by itself; stepUntil answers with a negative number
        // if that takes longer than 3 s. A failed ASSERT in a helper leaves just the helper, and
        // the test goes on after it.
        ASSERT_GE(stepUntil([] { return SceneManager::activeSceneBuildIndex() == 1; }, 3), 0);
    }

    // Rounds to whole frames, since the bare cast would turn 149.99 frames into 149: 2.5 s gives
    // 150.
    void stepSeconds(float seconds) { step(static_cast<int>(seconds / kFrame + 0.5f)); }

    // Plays the level to a win as the level bot does (the tutorial's hints included), then waits
    // for the end screen's buttons to slide in.
    void winLevel() {
        LevelBot bot(LevelBot::Mode::Win);
        // The condition also drives the game: each call either reports the end of the level or
        // lets the bot set its input for the coming frame. The end is looked for first, so the bot
        // does not act on a finished level.
        ASSERT_GE(stepUntil(
                      [&] {
                          if (GameManager::instance && GameManager::instance->isGameOver)
                              return true;
                          bot.beforeFrame();
                          return false;
                      },
                      60),
                  0);
        // The axes keep their last value until they are set again, so the bot's final direction
        // has to be cleared.
        Input::joystickAxes({0, 0});
        stepSeconds(5);
    }
    // Level 1 won with three keys held, NEXT into the bonus scene, three toilets walked into, up
    // to its end screen with the "3 MORE KEYS" offer.
    GameObject* openBonusEndScreen() {
        // The keys must be held before the win, as they are what makes NEXT lead to the bonus
        // scene. Opening three toilets uses them up, so the callers start from 0 keys. A null
        // result means some stage failed or ran out of time, and callers must check for it.
        GameManager::keysCollected(3);
        winLevel();
        tap("NextLevelButton");
        if (SceneManager::activeSceneName() != "Keys+Chest_Scene") return nullptr;
        // Waits until all four toilets are in the list, as the steering below picks its goals from
        // it.
        if (stepUntil(
                [] { return GameManager::instance && GameManager::instance->Toilets.size() == 4; },
                2) < 0)
            return nullptr;
        GameManager& gm = *GameManager::instance;
        for (int opened = 1; opened <= 3; ++opened) {
            // Steers anew at each call toward the first toilet still closed, and ends once the
            // count of opened ones reaches this round's number. Four toilets for three rounds
            // leave one closed at the end.
            const int frames = stepUntil(
                [&] {
                    for (const auto& toilet : gm.Toilets) {
                        if (toilet->isOpened) continue;
                        glm::vec3 to =
                            toilet->transform().position() - gm.player->transform().position();
                        // Dropping the height keeps the direction flat, so its full length goes
                        // into the two joystick axes.
                        to.y = 0;
                        // Normalising a zero vector would divide by zero, so standing exactly on
                        // the toilet gives no input instead.
                        const glm::vec3 dir = glm::length(to) > 0 ? glm::normalize(to) : to;
                        Input::joystickAxes({dir.x, dir.z});
                        break;
                    }
                    return gm.TotalToiletsOpened == opened;
                },
                5);
            Input::joystickAxes({0, 0});
            if (frames < 0) return nullptr;
            // A pause after each toilet; after the third it also gives the end screen time to come
            // up, which is checked next.
            stepSeconds(2.5f);
        }
        GameObject& screen = gm.uiManager->gameOverScreen_ChestLEvel->gameObject();
        return screen.activeSelf() ? &screen : nullptr;
    }
    // Taps a button of the end screen; a load it asks for happens at the frame's end.
    void tap(const std::string& name) {
        ASSERT_TRUE(UiInput::tapNamed(name)) << name;
        step();
    }

    // The calls of one ad format in the order they were made. A record without a format is passed
    // over, but one that matches must have a call.
    std::vector<std::string> adTrace(const std::string& format) const {
        std::vector<std::string> calls;
        for (const json& record : records("ad"))
            if (record.value("format", "") == format) calls.push_back(record["call"]);
        return calls;
    }
    // Every line of the ads manager.
    std::vector<std::string> adLogLines() const { return logLines("QZ: "); }
    // Joins each event's name and level, as in "Level Achieved 1". An event without a LevelNumber
    // keeps the space at its end.
    std::vector<std::string> analytics() const {
        std::vector<std::string> events;
        for (const json& record : records("analytics"))
            events.push_back(record["name"].get<std::string>() + " " +
                             record["params"].value("LevelNumber", ""));
        return events;
    }

    std::vector<std::string> settingNames;
};

TEST_F(AdsFlow, TheThirdLevelEndShowsATestInterstitialAndTheNextLevelWaitsForItsClose) {
    platform::Audio::useBackend(nullptr);
    // The cast is unchecked: it holds because the reset in the line before leaves a recording
    // backend in place.
    const auto& audio = static_cast<const platform::RecordingAudio&>(platform::Audio::backend());
    // Marks this as a later launch. A first launch shows no interstitial in its first three
    // minutes, which would hide the one expected here.
    PreferenceManager::HasLaunchedBefore(1);
    launch();
    // Two level ends pass without an ad, which makes the next win the third.
    for (int end = 1; end <= 2; ++end) {
        SCOPED_TRACE(end);
        winLevel();
        tap("ReplayButton");
        EXPECT_EQ(adCalls("show", "interstitial"), 0) << "not before the third level end";
        ASSERT_EQ(SceneManager::activeSceneBuildIndex(), 1);
        EXPECT_FALSE(GameManager::instance->isGameOver) << "replayed at once";
    }

    winLevel();
    tap("NextLevelButton");
    EXPECT_EQ(adCalls("displayed", "interstitial"), 1);
    ASSERT_NE(world.findObject("TestAd(Clone)"), nullptr);
    // Game time stands still under the ad, yet its close button still arrives below, so the ad's
    // countdown does not depend on the time scale.
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(audio.paused());
    // Taps on the end screen's buttons under the ad reach only the ad (its LEARN MORE there).
    tap("NextLevelButton");
    tap("ReplayButton");
    stepSeconds(2);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1) << "the level stays put under the ad";
    EXPECT_FALSE(UiInput::tapNamed("AdCloseButton")) << "not closable before its countdown";
    // With the 2 s before it this makes 3.5 s, enough for the countdown to end.
    stepSeconds(1.5f);
    tap("AdCloseButton");
    // The load that NEXT asked for was held back until the close, and happens within the step that
    // tap() takes.
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(audio.paused());
    // The ad's object is looked for one step after the close, when its removal is done.
    step();
    EXPECT_EQ(world.findObject("TestAd(Clone)"), nullptr);
    EXPECT_EQ(logLines("QZ: Interstitial"),
              (std::vector<std::string>{"QZ: Interstitial loaded", "QZ: Interstitial dismissed"}));
    // REPLAY sends an event of its own and NEXT sends none, so the third win adds a single entry.
    EXPECT_EQ(analytics(),
              (std::vector<std::string>{"Level Achieved 1", "Level Replay 1", "Level Achieved 1",
                                        "Level Replay 1", "Level Achieved 1"}));
    // The two clicks are the taps aimed at the buttons under the ad. The load at the end asks for
    // the next ad as soon as this one is hidden.
    EXPECT_EQ(adTrace("interstitial"),
              (std::vector<std::string>{"load", "loaded", "show", "displayed", "clicked", "clicked",
                                        "close_shown", "hidden", "load"}));
}

// Two ways to have no ad: none was loaded, so show is not called, or one was loaded and fails when
// shown. Either way the next level must load within the tap.
TEST_F(AdsFlow, WithoutFillOrWhenTheAdCannotShowTheGameMovesOnAtOnce) {
    const struct {
        const char* fill;
        std::vector<std::string> logLines;  // of the interstitial, up to the next level
        std::vector<std::string> trace;     // the first of them
    } cases[] = {
        {"no_fill",
         {"QZ: Interstitial failed to load with error code: 204",
          "QZ: Interstitial failed to load with error code: 204"},
         {"load", "load_failed", "load", "load_failed"}},
        {"display_failure",
         {"QZ: Interstitial loaded", "QZ: Interstitial failed to display with error code: -23"},
         {"load", "loaded", "show", "display_failed", "load"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        // The second case runs in the same process, so the scene, trace and pacing of the first
        // are cleared; otherwise its records and level ends would count here too.
        world.clearAll();
        restartTrace();
        InterstitialPacing::ResetSession();
        setting("SNEAKY_STINK_AD_SANDBOX_INTERSTITIAL", c.fill);
        // Lets the very first level end ask for an ad, so one win is enough.
        setting("SNEAKY_STINK_INTERSTITIAL_LEVEL_ENDS", "1");
        PreferenceManager::HasLaunchedBefore(1);
        launch();
        int callbacks = 0;
        GameObject* services = world.findObject("ReferenceLinker");
        ASSERT_NE(services, nullptr);
        // Counts how often the ads manager tells the game to go on. None would leave the end
        // screen stuck, and two would answer a single tap twice.
        services->getComponent<AdsManager>()->CallbackEvent.listeners().add(&callbacks,
                                                                            [&] { ++callbacks; });
        winLevel();
        tap("NextLevelButton");
        EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(world.findObject("TestAd(Clone)"), nullptr);
        EXPECT_EQ(Time::timeScale(), 1);
        std::vector<std::string> lines = logLines("QZ: Interstitial");
        // Later loads may add more entries, so only the beginning is compared. The size is checked
        // first because resize would fill a list that is too short with empty strings.
        ASSERT_GE(lines.size(), c.logLines.size());
        lines.resize(c.logLines.size());
        EXPECT_EQ(lines, c.logLines);
        std::vector<std::string> trace = adTrace("interstitial");
        ASSERT_GE(trace.size(), c.trace.size());
        trace.resize(c.trace.size());
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(adCalls("displayed", "interstitial"), 0);
        EXPECT_EQ(analytics(), std::vector<std::string>{"Level Achieved 1"});
    }
}

TEST_F(AdsFlow, TheBonusKeysComeWithARewardedAdWatchedToTheEndAndNotWithOneClosedEarly) {
    launch();
    GameObject* screen = openBonusEndScreen();
    ASSERT_NE(screen, nullptr);
    GameManager& gm = *GameManager::instance;
    // Starting from 0, any keys counted further down must come from the ad.
    ASSERT_EQ(GameManager::keysCollected(), 0);
    AdsManager& ads = *world.findObject("ReferenceLinker")->getComponent<AdsManager>();

    // Looked at, then closed before the countdown ends: no keys, the offer stays.
    tap("RV_Button");
    EXPECT_EQ(adCalls("displayed", "rewarded"), 1);
    tap("AdLearnMore");
    stepSeconds(2);
    // A rewarded ad can be closed before its countdown ends, unlike the interstitial. The 5 s
    // after it would show a reward that came late.
    tap("AdCloseButton");
    stepSeconds(5);
    EXPECT_EQ(GameManager::keysCollected(), 0);
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_TRUE(logLines("QZ: Rewarded ad received reward").empty());
    // The event is shared with the interstitial: its next raise is not this offer's reward.
    ads.CallbackEvent.Invoke();
    EXPECT_EQ(GameManager::keysCollected(), 0);

    // Watched to the end: three keys, and play resumes once the ad is closed.
    tap("RV_Button");
    EXPECT_EQ(adCalls("displayed", "rewarded"), 2);
    // Long enough for the reward, which arrives while the ad is still open. The keys are therefore
    // there before the close, while the end screen and the time scale wait for it.
    stepSeconds(5.2f);
    EXPECT_EQ(logLines("QZ: Rewarded ad received reward").size(), 1u);
    EXPECT_EQ(GameManager::keysCollected(), 3);
    EXPECT_EQ(Time::timeScale(), 0) << "the ad is still up";
    tap("AdCloseButton");
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_FALSE(gm.isGameOver);
    EXPECT_EQ(Time::timeScale(), 1);
    // The ad loaded after the first dismissal is what lets the second tap show one at once.
    EXPECT_EQ(
        logLines("QZ: Rewarded"),
        (std::vector<std::string>{"QZ: Rewarded ad loaded", "QZ: Rewarded ad displayed",
                                  "QZ: Rewarded ad clicked", "QZ: Rewarded ad dismissed",
                                  "QZ: Rewarded ad loaded", "QZ: Rewarded ad displayed",
                                  "QZ: Rewarded ad received reward", "QZ: Rewarded ad dismissed"}));
    EXPECT_EQ(adTrace("rewarded"),
              (std::vector<std::string>{"load", "loaded", "show", "displayed", "clicked", "hidden",
                                        "load", "loaded", "show", "displayed", "reward", "hidden",
                                        "load"}));
    EXPECT_EQ(adCalls("show", "interstitial"), 0) << "not at the first level end";
    EXPECT_EQ(analytics(), std::vector<std::string>{"Level Achieved 1"});
}

TEST_F(AdsFlow, NoRewardedAdOrOneThatCannotShowGivesNoKeysAndSaysSo) {
    const struct {
        const char* fill;
        std::vector<std::string> logLines;  // of the rewarded ad, from the tap on
    } cases[] = {
        {"no_fill",
         {"QZ: No Ads Available", "QZ: Rewarded ad failed to load with error code: 204"}},
        {"display_failure",
         {"QZ: Rewarded ad failed to display with error code: -23", "QZ: Rewarded ad loaded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        world.clearAll();
        restartTrace();
        InterstitialPacing::ResetSession();
        setting("SNEAKY_STINK_AD_SANDBOX_REWARDED", c.fill);
        launch();
        GameObject* screen = openBonusEndScreen();
        ASSERT_NE(screen, nullptr);
        // Marks where the log stands before the tap, so that the lines of launching and playing
        // are left out of the comparison below.
        const std::size_t before = adLogLines().size();
        tap("RV_Button");
        stepSeconds(1);
        // The player is told, for a moment, and may try again.
        const platform::Transform* notice = screen->transform().find("Panel/NoAdNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->gameObject().activeInHierarchy());
        EXPECT_EQ(notice->gameObject().getComponent<platform::Text>()->text,
                  "No video right now — try again soon");
        // The notice goes away by itself within these 5 s, while the button and the offer stay.
        stepSeconds(5);
        EXPECT_FALSE(notice->gameObject().activeSelf());
        EXPECT_TRUE(world.findObject("RV_Button")) << "the button stays";
        const std::vector<std::string> lines = adLogLines();
        ASSERT_GE(lines.size(), before + c.logLines.size());
        // Takes just the lines that follow the tap. Without fill the refusal comes first and a new
        // load fails after it; with a display failure the failure comes first and a fresh ad is
        // loaded.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + before,
                                           lines.begin() + before + c.logLines.size()),
                  c.logLines);
        EXPECT_EQ(adCalls("displayed", "rewarded"), 0);
        EXPECT_EQ(GameManager::keysCollected(), 0);
        EXPECT_TRUE(screen->activeSelf()) << "the offer stays";
        EXPECT_EQ(Time::timeScale(), 1) << "nothing blocks";
    }
}

// With every level end allowed one and no wait between them, the pacing's two player-first rules
// still hold: none in a first launch's first three minutes, and none at a quick retry after a
// catch.
TEST_F(AdsFlow, AFirstLaunchPlaysThreeMinutesWithoutAndAQuickRetryAfterACatchShowsNone) {
    setting("SNEAKY_STINK_INTERSTITIAL_LEVEL_ENDS", "1");
    setting("SNEAKY_STINK_INTERSTITIAL_MIN_SECONDS", "0");
    launch();
    // Read after launch() returns, so it lies slightly late and the wait counted from it runs past
    // the three minutes.
    const double launchedAt = Time::unscaledTime();
    winLevel();
    tap("ReplayButton");
    winLevel();
    tap("NextLevelButton");
    ASSERT_EQ(SceneManager::activeSceneBuildIndex(), 2);
    EXPECT_EQ(adCalls("show", "interstitial"), 0) << "a first launch, within three minutes";

    // Steps through what is left of 181 s: if the two wins took 70 s, that is 111 s. Each win is
    // limited to 60 s of play and 5 s of waiting, so the rest stays positive.
    stepSeconds(static_cast<float>(181 - (Time::unscaledTime() - launchedAt)));
    winLevel();
    tap("ReplayButton");
    EXPECT_EQ(adCalls("displayed", "interstitial"), 1) << "three minutes on";
    // Past the countdown, so that the close button can be tapped.
    stepSeconds(3.5f);
    tap("AdCloseButton");
    ASSERT_EQ(SceneManager::activeSceneBuildIndex(), 2);

    // Caught soon after the ad, and straight back in: no ad between the player and the retry.
    const double replayedAt = Time::unscaledTime();
    LevelBot bot(LevelBot::Mode::Caught);
    // Ends when the button exists and not at game over, and leaves out the 5 s that winLevel()
    // waits, which keeps the retry quick.
    ASSERT_GE(stepUntil(
                  [&] {
                      bot.beforeFrame();
                      return world.findObject("ReplayButton") != nullptr;
                  },
                  60),
              0);
    // A precondition of the check below: after a later catch an ad would be allowed, and the test
    // would say nothing about quick retries.
    ASSERT_LT(Time::unscaledTime() - replayedAt, InterstitialPacing::kQuickRetrySeconds)
        << "the catch came late";
    Input::joystickAxes({0, 0});
    tap("ReplayButton");
    // The one show is the ad from the replay before.
    EXPECT_EQ(adCalls("show", "interstitial"), 1);
    EXPECT_EQ(world.findObject("TestAd(Clone)"), nullptr);
}

TEST_F(AdsFlow, ALevelStartedOnItsOwnPlaysWithoutAdsAndSaysSoOnce) {
    std::vector<std::string> errors;
    // Goes straight to level 1 and skips the launch scene, from which the ad services are kept
    // across loads. NEXT must still work without them.
    ASSERT_TRUE(SceneManager::loadNow("1", errors)) << testing::PrintToString(errors);
    winLevel();
    tap("NextLevelButton");
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
    EXPECT_EQ(adCalls("show", "interstitial"), 0);
    // One line for level 1, one for level 2.
    std::vector<std::string> notes;
    for (const json& record : records("log"))
        if (record["text"].get<std::string>().find("is kept across loads") != std::string::npos)
            notes.push_back(record["text"]);
    // Stops here on a wrong count, as the lines below index into the list.
    ASSERT_EQ(notes.size(), 2u);
    // The note has to name both the level and the end screen file it concerns.
    EXPECT_NE(notes[0].find("Level1.json"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("GameOverScreen.json"), std::string::npos) << notes[0];
}

}  // namespace
