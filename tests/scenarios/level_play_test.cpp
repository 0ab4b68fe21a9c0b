#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "enemies/EnemyController.h"
#include "hud/ActionFillBar.h"
#include "hud/GameOverScreen.h"
#include "hud/UIManager.h"
#include "platform/app/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_input.h"
#include "player/DirtySpotController.h"
#include "player/PlayerController.h"
#include "support/engine_fixture.h"
#include "support/started_alone.h"

using platform::GameObject;
using platform::Input;
using platform::Prefs;
using platform::SceneManager;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shipped levels, loaded as the game loads them and played through the same input the
// joystick and the buttons give.
class LevelPlay : public EngineTest {
  protected:
    LevelPlay() {
        Prefs::deleteAll();
        Input::joystickAxes({0, 0});
        std::string error;
        EXPECT_TRUE(SceneManager::loadBuildList(error)) << error;
    }
    ~LevelPlay() override {
        Input::joystickAxes({0, 0});
        Prefs::deleteAll();
    }

    // The level's tutorial is put away before it starts: its pauses would stretch the timings
    // measured here. Its own run through the level is tested with the game binary.
    void load(const std::string& scene) {
        testing::internal::CaptureStderr();
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow(scene, errors)) << testing::PrintToString(errors);
        if (GameObject* tutorial = platform::World::current().findObject("Tutorial"))
            tutorial->setActive(false);
        step(2);
        // A complete level reports no missing references or bad data.
        EXPECT_EQ(withoutStartedAloneNote(testing::internal::GetCapturedStderr()), "") << scene;
        gm = GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
        player = gm->player.get();
        ASSERT_NE(player, nullptr);
    }

    void walk(glm::vec2 axes, float seconds) {
        Input::joystickAxes(axes);
        step(static_cast<int>(seconds / kFrame + 0.5f));
        Input::joystickAxes({0, 0});
    }

    PlayerAction& action(std::size_t index) { return player->playerActions.at(index); }
    GameObject* spotObject() {
        return player->currentSpot ? &player->currentSpot->gameObject() : nullptr;
    }

    // Stands still after one step, so every action runs on a spot made underfoot, until the
    // level ends; a golden-circle opening holds the player first. The neighbours stand aside:
    // this is about the end screen, not about being seen.
    void playToTheEnd(float holdSeconds) {
        for (const auto& enemy : gm->Enemies)
            enemy->Active = false;
        step(static_cast<int>(holdSeconds / kFrame));
        walk({0, 1}, kFrame);
        ASSERT_GE(stepUntil([&] { return gm->isGameOver; }, 30), 0);
    }

    GameManager* gm = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(LevelPlay, StandingStillAfterWalkingFillsTheFirstActionOnTheSpotAndCompletesIt) {
    load("Level1");
    GameObject* fartSpot = platform::World::current().findObject("SpotFart");
    ASSERT_NE(fartSpot, nullptr);
    // Standing still before ever moving starts nothing.
    step(static_cast<int>(2 * player->CooldownBeforeStartingAction / kFrame));
    EXPECT_FALSE(gm->doingAction);

    walk({0, 1}, 0.5f);
    const int waited = stepUntil([&] { return gm->doingAction; }, 2);
    const int cooldown = static_cast<int>(player->CooldownBeforeStartingAction / kFrame);
    EXPECT_GE(waited, cooldown - 1);
    EXPECT_LE(waited, cooldown + 1);
    EXPECT_EQ(spotObject(), fartSpot);
    EXPECT_EQ(player->currentAction1.get(), &action(0));

    // The ring and the HUD bar follow the fill; the action completes after its own time.
    step(60);
    DirtySpotController& spot = *player->currentSpot;
    EXPECT_NEAR(action(0).FillAmount, 1.0f / action(0).TotalActionTime, 0.02f);
    EXPECT_FLOAT_EQ(spot.circle->fillAmount(), action(0).FillAmount);
    EXPECT_FLOAT_EQ(action(0).fillBar->FillAmount, action(0).FillAmount);
    const int rest = stepUntil([&] { return action(0).ActionCompleted; }, 10);
    EXPECT_NEAR((60 + rest) * kFrame, action(0).TotalActionTime, 2 * kFrame);
    EXPECT_FLOAT_EQ(action(0).FillAmount, 1);
    EXPECT_FALSE(action(1).ActionCompleted);
    EXPECT_FALSE(gm->isGameOver);
}

TEST_F(LevelPlay, MovingInterruptsTheActionAndItsProgressDropsToZero) {
    load("Level1");
    walk({0, 1}, 0.5f);
    ASSERT_GE(stepUntil([&] { return gm->doingAction; }, 2), 0);
    step(90);
    ASSERT_GT(action(0).FillAmount, 0.4f);
    const platform::Ref<GameObject> spot = spotObject();

    walk({1, 0}, kFrame);
    EXPECT_FALSE(gm->doingAction);
    EXPECT_EQ(action(0).FillAmount, 0);
    EXPECT_EQ(action(0).CurrentActionTime, 0);
    EXPECT_FALSE(action(0).ActionCompleted);
    EXPECT_EQ(gm->uiManager->topFillBar->fillAmount(), 0);
    // With zone rules off an abandoned spot goes away.
    EXPECT_FALSE(spot);

    // The next attempt starts again from nothing.
    ASSERT_GE(stepUntil([&] { return gm->doingAction; }, 2), 0);
    EXPECT_NEAR(action(0).CurrentActionTime, kFrame, 1e-4f);
}

TEST_F(LevelPlay, TheLastActionWinsInItsFrameAndTheEndScreenShowsLater) {
    PreferenceManager::TotalCoins(120);
    GameManager::scenesKeysIHave("2,");
    load("Level1");
    GameOverScreen& screen = *gm->uiManager->gameOverScreen;
    walk({0, 1}, 0.5f);
    ASSERT_FALSE(player->playerActions.empty());
    PlayerAction& last = player->playerActions.back();
    ASSERT_GE(stepUntil([&] { return last.ActionCompleted; }, 20), 0);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_TRUE(gm->shouldEarnCurrentKey);
    EXPECT_FALSE(gm->uiManager->GameplayScreen->activeSelf());
    EXPECT_FALSE(screen.gameObject().activeSelf());

    step(static_cast<int>(1.5f / kFrame) - 2);
    EXPECT_FALSE(screen.gameObject().activeSelf());
    step(3);
    ASSERT_TRUE(screen.gameObject().activeSelf());
    int stars = 0;
    for (const auto& star : screen.stars)
        stars += star->activeSelf() ? 1 : 0;
    EXPECT_EQ(stars, 3);
    EXPECT_EQ(screen.GameOverText->text, "AWESOME!");
    EXPECT_EQ(PreferenceManager::TotalCoins(), 120 + gm->coinsOn3Star);
    EXPECT_EQ(GameManager::scenesKeysIHave(), "2,1,");
    EXPECT_TRUE(screen.nextLevelButton->activeSelf());
}

TEST_F(LevelPlay, EndScreenButtonsReplayOrGoOnAndTheLastLevelLeadsBackToTheFirst) {
    const struct {
        const char* level;
        float holdSeconds;  // the opening camera flight to a golden circle
        const char* button;
        int loads;
    } cases[] = {
        {"Level1", 0, "ReplayButton", 1},
        {"Level1", 0, "NextLevelButton", 2},
        {"Level2", 4.5f, "NextLevelButton", 3},
        {"Level5", 4.5f, "NextLevelButton", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.button);
        load(c.level);
        EXPECT_EQ(gm->myLevelNumber, SceneManager::activeSceneBuildIndex());
        playToTheEnd(c.holdSeconds);
        // The screen shows after 1.5 s and its buttons have slid in 3.25 s after that.
        step(static_cast<int>(5.0f / kFrame));
        const platform::Ref<GameManager> before = gm;
        ASSERT_TRUE(platform::UiInput::tapNamed(c.button));
        step();
        EXPECT_EQ(SceneManager::activeSceneBuildIndex(), c.loads);
        EXPECT_FALSE(before);
        ASSERT_TRUE(GameManager::instance);
        EXPECT_FALSE(GameManager::instance->isGameOver);
        Prefs::deleteAll();
    }
}

TEST_F(LevelPlay, TheBonusSceneStartsAsABonusLevelShowingTheKeysHeld) {
    GameManager::keysCollected(2);
    load("Keys+Chest_Scene");
    step(10);
    EXPECT_TRUE(gm->isBonusLevel);
    UIManager& hud = *gm->uiManager;
    EXPECT_TRUE(hud.FillBars.empty());
    ASSERT_EQ(hud.keyImages.size(), 3u);
    EXPECT_TRUE(hud.keyImages[0]->activeSelf());
    EXPECT_TRUE(hud.keyImages[1]->activeSelf());
    EXPECT_FALSE(hud.keyImages[2]->activeSelf());
    // Its chest intro has handed over to play and put itself away.
    EXPECT_EQ(platform::World::current().findObject("ChestIntro"), nullptr);
}

}  // namespace
