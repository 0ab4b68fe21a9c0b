/*
 * Checks which app events the end screen, the pause panel and the player send, with their names,
 * values and parameters. The fixture installs a recording backend in the global analytics service,
 * then puts an FBManager and a UIManager on the hub. A test triggers one action on a game object
 * and reads the recorder's list. Screens are called directly, while the key test has to step the
 * world for the event to come about.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hud/GameOverScreen.h"
#include "hud/PauseMenu.h"
#include "hud/UIManager.h"
#include "platform/physics/collider.h"
#include "platform/services/social_analytics.h"
#include "player/level_fixture.h"
#include "services/FBManager.h"

namespace {

// Keeps every app event the game sends.
class RecordedAnalytics : public platform::SocialAnalyticsBackend {
  public:
    // The value stays optional so that an event sent without a number differs from one sent with
    // 0.
    struct AppEvent {
        std::string name;
        std::optional<float> value;
        std::map<std::string, std::string> parameters;
    };

    bool isInitialized() const override { return true; }
    // Answers inside the call, so the caller gets its success before initialize returns.
    void initialize(std::function<void()> onInitialized, std::function<void(bool)>) override {
        onInitialized();
    }
    void activateApp() override {}
    void logAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const std::map<std::string, std::string>& parameters) override {
        events.push_back({name, valueToSum, parameters});
    }

    std::vector<AppEvent> events;
};

// Who sends which analytics event: the end screen when a level ends and on replay (the pause
// panel's replay too), the player when it takes a key.
class AnalyticsCallers : public LevelTest {
  protected:
    AnalyticsCallers() {
        auto backend = std::make_unique<RecordedAnalytics>();
        // Taken before the move, because the unique_ptr is empty afterwards and the service owns
        // the recorder.
        analytics = backend.get();
        platform::SocialAnalytics::useBackend(std::move(backend));
        hub->FBManager = world.createObject("Services").addComponent<FBManager>();
        // The tests expect this 3 back as the text "3" in LevelNumber.
        hub->myLevelNumber = 3;
        hub->uiManager = world.createObject("HUD").addComponent<UIManager>();
        hub->uiManager->GameplayScreen = &world.createObject("GamePlay");
        platform::GameObject& screenObject = world.createObject("GameOverScreen");
        screenObject.setActive(false);
        screen = screenObject.addComponent<GameOverScreen>();
    }
    // Takes the recorder out of the global service, which outlives the fixture.
    ~AnalyticsCallers() override { platform::SocialAnalytics::useBackend(nullptr); }

    using Parameters = std::map<std::string, std::string>;

    RecordedAnalytics* analytics = nullptr;
    GameOverScreen* screen = nullptr;
};

TEST_F(AnalyticsCallers, EveryLevelEndSendsLevelAchievedWithTheLevelNumber) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won);
        // Without this the second pass would count two events.
        analytics->events.clear();
        hub->shouldEarnCurrentKey = won;
        screen->OnGameOver();
        ASSERT_EQ(analytics->events.size(), 1u);
        EXPECT_EQ(analytics->events[0].name, "Level Achieved");
        EXPECT_EQ(analytics->events[0].parameters, (Parameters{{"LevelNumber", "3"}}));
        EXPECT_FALSE(analytics->events[0].value);
    }
}

TEST_F(AnalyticsCallers, ReplaySendsLevelReplayWithThisLevelsNumber) {
    screen->OnReplay();
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "Level Replay");
    EXPECT_EQ(analytics->events[0].parameters, (Parameters{{"LevelNumber", "3"}}));
}

TEST_F(AnalyticsCallers, ThePausePanelsReplaySendsLevelReplayAsTheEndScreensDoes) {
    world.createObject("Pause").addComponent<PauseMenu>()->Replay();
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "Level Replay");
    EXPECT_EQ(analytics->events[0].parameters, (Parameters{{"LevelNumber", "3"}}));
}

TEST_F(AnalyticsCallers, TakingAKeySendsKeyCollectedOnce) {
    makePlayer({action(ACTION_TYPE::PUKE, 4)});
    // The tag, position and trigger collider are all set before activate, so the key enters the
    // world complete.
    platform::GameObject& key = world.createUnconstructed("Key");
    key.tag = "Key";
    key.transform().position({0, 1, 0});
    auto* capsule = key.addComponent<platform::CapsuleCollider>();
    capsule->height = 0.5f;
    capsule->isTrigger = true;
    world.activate(key);
    // Three steps instead of one also show that the key is not reported again on a later frame.
    step(3);
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "Key Collected");
    EXPECT_EQ(analytics->events[0].value, 1.0f);
    EXPECT_TRUE(analytics->events[0].parameters.empty());
}

}  // namespace
