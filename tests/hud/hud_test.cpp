/*
 * Drives the HUD, the end screen and the bonus end screen through small generated levels, and
 * checks what they show and what they store. A typical test calls play() to load a scene, feeds
 * progress() or calls the HUD directly, advances time with step() or seconds(), and then reads
 * texts, scales, positions and saved preferences. Preferences outlive a scene load, so coins and
 * keys are mostly set before play(), and loops that need a fresh store clear it for each case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "core/TimeManager.h"
#include "hud/ActionFillBar.h"
#include "hud/GameOverScreen.h"
#include "hud/GameOverScreen_ChestLevel.h"
#include "hud/LevelResultCard.h"
#include "hud/UIManager.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/horizontal_layout_group.h"
#include "player/PlayerController.h"
#include "support/scratch_assets.h"

namespace fs = std::filesystem;
using platform::GameObject;
using platform::Prefs;
using platform::Ref;
using platform::SceneManager;

namespace {

// The table pins both sides of each boundary. 99998 still counts as thousands and rounds up to
// 100.00K, 99999 prints whole, and 100000 starts the millions as 0.10M. The same happens at the
// top: 9999998 rounds to 10.00M, while 9999999 and 12345678 print whole.
TEST(GetFormattedNumber, WholeUpToAThousandThenThousandsAndMillions) {
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {-5, "-5"},           {0, "0"},
        {999, "999"},         {1000, "1.00K"},
        {1500, "1.50K"},      {99998, "100.00K"},
        {99999, "99999"},     {100000, "0.10M"},
        {250000, "0.25M"},    {9999998, "10.00M"},
        {9999999, "9999999"}, {12345678, "12345678"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIManager::GetFormattedNumber(c.value), c.text) << c.value;
}

// A level built from the real HUD and end-screen templates, in a scratch copy of the assets
// whose build list holds five levels and the bonus scene, all made of the same objects.
class HudTest : public ScratchAssetsTest {
  protected:
    HudTest() : ScratchAssetsTest("sneaky-hud") {
        fs::create_directories(dir / "prefabs");
        const fs::path assets = shippedAssets;
        for (const char* prefab :
             {"HUD.json", "ActionFillBar.json", "ActionSpacer.json", "GameOverScreen.json",
              "PauseMenu.json", "DebugPanel.json", "WinConfetti.json"})
            fs::copy_file(assets / "prefabs" / prefab, dir / "prefabs" / prefab);
        // Launch takes build index 0, so LevelN has build index N. The replay and bonus tests
        // compare indices with level numbers and depend on this order.
        write("scenes/build.json",
              R"({"scenes": ["Launch", "Level1", "Level2", "Level3", "Level4", "Level5",
                             "Keys+Chest_Scene"]})");
        write("scenes/Launch.json", R"({"objects": []})");
        for (int i = 1; i <= 5; ++i)
            write("scenes/Level" + std::to_string(i) + ".json", level(3));
        // The bonus scene has no actions, so its HUD builds no bars.
        write("scenes/Keys+Chest_Scene.json", level(0, true));
        std::string error;
        EXPECT_TRUE(SceneManager::loadBuildList(error)) << error;
        Prefs::deleteAll();
    }
    // Cleared here as well as in the constructor, so stored coins and keys neither reach a test
    // nor outlast it.
    ~HudTest() override { Prefs::deleteAll(); }

    // The player component is disabled: the tests act for it by hand.
    static std::string level(int actions, bool bonus = false) {
        std::string list;
        for (int i = 0; i < actions; ++i) {
            if (i) list += ",";
            // The first action weighs 0.5 and the later ones 0.25 each, so the usual three add up
            // to exactly 1. Types cycle through 0 to 3.
            list += R"({"type": )" + std::to_string(i % 4) +
                    R"(, "TotalActionTime": 2, "ActionIcon": "💩", "ContributionToTotalExpell": )" +
                    (i == 0 ? "0.5" : "0.25") + "}";
        }
        // The expected results elsewhere come from these fields: ratings are measured against
        // popularity 100, one star pays 10 coins and three stars pay 30. The gm object carries the
        // TimeManager too, which is why timeManager points back to gm.
        return R"({"objects": [
            {"id": "gm", "name": "GameManager", "components": [
                {"type": "GameManager", "fields": {"player": "player", "uiManager": "hud",
                 "timeManager": "gm", "popularity": 100, "coinsOn1Star": 10, "coinsOn3Star": 30,
                 "reminderTime": 1, "isBonusLevel": )" +
               std::string(bonus ? "true" : "false") + R"(}},
                {"type": "TimeManager"}]},
            {"id": "player", "name": "Player", "tag": "Player", "components": [
                {"type": "PlayerController", "enabled": false, "fields": {
                    "ActionIcon": "icon", "IgnoreDirtySpots": true, "playerActions": [)" +
               list + R"(]}}],
             "children": [{"id": "icon", "name": "ActionIcon", "active": false,
                           "components": [{"type": "SpriteRenderer"}]}]},
            {"id": "hud", "prefab": "prefabs/HUD.json"}]})";
    }

    // Loads a level and runs its first frames, so the bars are built and the HUD listens.
    void play(const std::string& scene, int frames = 12) {
        // The default of 12 frames is 0.2 s, past the moment when the HUD subscribes to the
        // player; before that, progress() would raise an event the HUD does not hear. Tests of the
        // start itself pass 0 or 1.
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow(scene, errors)) << (errors.empty() ? "" : errors[0]);
        gm = GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
        player = gm->player.get();
        hud = gm->uiManager.get();
        ASSERT_TRUE(player && hud);
        screen = hud->gameOverScreen.get();
        ASSERT_NE(screen, nullptr);
        step(frames);
    }

    // Counts 60 frames to the second and rounds to the nearest frame, so 1.6 s is 96 frames even
    // if the product falls just short of a whole number.
    void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }

    // What the player's progress step does on a frame of acting.
    void progress(std::size_t index, float fill) {
        PlayerAction& action = player->playerActions[index];
        action.FillAmount = fill;
        // Completion latches: a later call with a lower fill leaves the action completed.
        action.ActionCompleted = action.ActionCompleted || fill >= 1;
        player->currentAction1 = &action;
        player->DoingAction.raise(player->playerActions, action);
    }
    // Runs within a single frame. The win comes with the last action, once the others are already
    // marked complete.
    void completeAll() {
        for (std::size_t i = 0; i < player->playerActions.size(); ++i)
            progress(i, 1);
    }

    // The path is relative to the HUD's root; a missing object gives null.
    GameObject* find(const std::string& path) {
        platform::Transform* found = hud->transform().find(path);
        return found ? &found->gameObject() : nullptr;
    }
    // The bonus end screen belongs to the bonus scene's own layout; a bare one serves here.
    GameOverScreen_ChestLevel& chestScreen() {
        GameObject& object = world.createObject("ChestLevelScreen");
        // Switched off before the component is added, so the screen stays hidden until the HUD
        // shows it.
        object.setActive(false);
        auto* chest = object.addComponent<GameOverScreen_ChestLevel>();
        chest->RV_Button = &world.createObject("RV_Button");
        chest->CollectedCoins = world.createObject("Coins").addComponent<platform::Text>();
        hud->gameOverScreen_ChestLEvel = chest;
        return *chest;
    }
    int starsShown() const {
        int shown = 0;
        for (const auto& star : screen->stars)
            shown += star->activeSelf() ? 1 : 0;
        return shown;
    }

    // Filled by play() and null before it. They point into the loaded scene, so after another load
    // they must be fetched again through GameManager::instance.
    GameManager* gm = nullptr;
    PlayerController* player = nullptr;
    UIManager* hud = nullptr;
    GameOverScreen* screen = nullptr;
};

TEST_F(HudTest, LevelStartSetsTheLevelNumberFadesInOnRealTimeAndFindsTheCoinCounter) {
    // With game time stopped, the fade can advance only on real time. The panel goes from opaque
    // through half at 1 s to clear by 2.1 s, a fade of about two seconds.
    platform::Time::timeScale(0);
    play("Level2", 1);
    EXPECT_EQ(gm->myLevelNumber, 2);
    EXPECT_FALSE(gm->shouldEarnCurrentKey);
    ASSERT_TRUE(hud->CollectedCoins);
    EXPECT_EQ(&hud->CollectedCoins->gameObject(), find("GamePlay/TopBar/Coins/CoinsCountText"));
    EXPECT_FLOAT_EQ(hud->FadePanel->colour.a, 1);
    seconds(1);
    EXPECT_NEAR(hud->FadePanel->colour.a, 0.5f, 0.02f);
    seconds(1.1f);
    EXPECT_EQ(hud->FadePanel->colour, glm::vec4(0, 0, 0, 0));
    // The time scale is a static setting, so it is put back rather than left at 0.
    platform::Time::timeScale(1);
}

TEST_F(HudTest, BuildsOneBarPerActionWithASpacerBetweenEachPair) {
    for (int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        // The file is rewritten before each load, so the same scene name yields a level with a
        // different number of actions.
        write("scenes/Level1.json", level(count));
        play("Level1");
        ASSERT_EQ(hud->FillBars.size(), static_cast<std::size_t>(count));

        const auto& row = hud->ActionBarContainer->children();
        // Three actions give five children: bars at 0, 2 and 4, spacers at 1 and 3. No actions
        // must give 0, not the -1 of the formula.
        ASSERT_EQ(row.size(), static_cast<std::size_t>(count == 0 ? 0 : 2 * count - 1));
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i]->gameObject().name,
                      i % 2 == 0 ? "ActionFillBar(Clone)" : "ActionSpacer(Clone)");
            EXPECT_TRUE(row[i]->gameObject().activeSelf());
        }
        for (int i = 0; i < count; ++i) {
            ActionFillBar& bar = *hud->FillBars[i];
            PlayerAction& action = player->playerActions[i];
            EXPECT_EQ(&bar.gameObject(), &row[2 * i]->gameObject());
            EXPECT_EQ(bar.action.get(), &action);
            EXPECT_EQ(action.fillBar.get(), &bar);
            EXPECT_EQ(bar.type, action.type);
            EXPECT_EQ(bar.ActionIconImage->sprite.name, "💩");
            EXPECT_EQ(bar.isCurrentAction, i == 0);
            // A bar links to the spacer on its left: bar 1 to child 1, bar 2 to child 3. The first
            // bar has none.
            EXPECT_EQ(bar.LinkedSpacer.get(),
                      i == 0 ? nullptr
                             : row[2 * i - 1]->gameObject().getComponent<platform::CanvasGroup>());
        }
    }
}

TEST_F(HudTest, BarsAndTotalFollowTheActionAndResetFillBarDropsTheTotal) {
    play("Level1");
    ActionFillBar& first = *hud->FillBars[0];
    ActionFillBar& second = *hud->FillBars[1];

    progress(0, 0.5f);
    step();
    // The total weighs each fill by its action's contribution: 0.5 of an action worth 0.5 is 0.25.
    EXPECT_FLOAT_EQ(hud->topFillBar->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(first.FillAmount, 0.5f);
    EXPECT_FLOAT_EQ(first.FillerRing->fillAmount(), 0.5f);
    EXPECT_EQ(first.transform().localScale(), glm::vec3(1.5f));
    EXPECT_FLOAT_EQ(first.CG->alpha, 1);
    EXPECT_FALSE(first.overlay->activeSelf());
    EXPECT_EQ(second.transform().localScale(), glm::vec3(1));
    EXPECT_TRUE(second.overlay->activeSelf());

    // The player walked away: its reset step zeroes the fills, then asks the HUD.
    player->playerActions[0].FillAmount = 0;
    hud->ResetFillBar();
    step();
    EXPECT_FLOAT_EQ(hud->topFillBar->fillAmount(), 0);
    EXPECT_FLOAT_EQ(first.FillerRing->fillAmount(), 0);

    progress(0, 1);
    progress(1, 0.2f);
    step();
    // 1 x 0.5 from the finished action plus 0.2 x 0.25 from the second makes 0.55.
    EXPECT_FLOAT_EQ(hud->topFillBar->fillAmount(), 0.55f);
    EXPECT_TRUE(first.CheckMark->gameObject().activeSelf());
    EXPECT_FALSE(first.isCurrentAction);
    EXPECT_TRUE(second.isCurrentAction);
    EXPECT_FLOAT_EQ(second.LinkedSpacer->alpha, 1);
    // The check mark has only just been triggered and still has no size; 0.6 s later it is fully
    // grown.
    EXPECT_EQ(hud->ActionDoneCheckmark->transform().localScale(), glm::vec3(0));
    seconds(0.6f);
    EXPECT_EQ(hud->ActionDoneCheckmark->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(hud->NextText->transform().localScale(), glm::vec3(1));
}

TEST_F(HudTest, TheLastCompletedActionWinsAndTheEndScreenFollowsOneAndAHalfSecondsLater) {
    // Starting with 5 coins and level 1's key shows that the win adds to both: 5 + 30 = 35 coins,
    // and "1," becomes "1,2,".
    PreferenceManager::TotalCoins(5);
    GameManager::scenesKeysIHave("1,");
    play("Level2");
    gm->OnGameStart();

    progress(0, 1);
    progress(1, 1);
    EXPECT_FALSE(gm->shouldEarnCurrentKey);
    EXPECT_FALSE(gm->isGameOver);
    progress(2, 1);
    EXPECT_TRUE(gm->shouldEarnCurrentKey);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_FALSE(hud->GameplayScreen->activeSelf());

    // Looking at 1.4 s and again at 1.6 s brackets the delay of one and a half seconds.
    seconds(1.4f);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    seconds(0.2f);
    ASSERT_TRUE(screen->gameObject().activeSelf());
    EXPECT_EQ(screen->GameOverText->text, "AWESOME!");
    EXPECT_EQ(starsShown(), 3);
    EXPECT_TRUE(screen->nextLevelButton->activeSelf());
    EXPECT_EQ(GameManager::scenesKeysIHave(), "1,2,");
    EXPECT_EQ(PreferenceManager::TotalCoins(), 35);
    EXPECT_EQ(screen->popularityText->text, hud->PopularityValueText->text);

    // The total was stored as soon as the screen came up. Waiting out the animations shows that
    // they move the counter to 35 without paying a second time.
    seconds(5);
    EXPECT_EQ(PreferenceManager::TotalCoins(), 35);
    EXPECT_EQ(screen->CollectedCoins->text, "35");
    EXPECT_EQ(screen->earningsPanel->anchoredPosition().x, 0);
    EXPECT_EQ(screen->levelNavigationPanel->anchoredPosition().y, 0);
    EXPECT_EQ(screen->progressPanel->anchoredPosition().x, -1500);
}

TEST_F(HudTest, EndScreenRatesPaysAndKeepsOrLosesTheKey) {
    // Each case starts with two keys. A win leaves the count at 2 and adds "2," to the stored
    // list, while a loss takes one key and leaves the list empty. The rating separates the two
    // kinds of loss: -1 for caught, 0 for time over.
    const struct {
        const char* name;
        bool won;
        int popularity;
        bool timeOver;
        int rating;
        const char* headline;
        int coins;
        int keysAfter;
        const char* keyListAfter;
        bool keyWon;          // the golden circle's key was picked up in the level
        const char* keyFate;  // what the results card says of the key, and why the rating
        const char* reason;
    } cases[] = {
        {"kept popularity", true, 100, false, 3, "AWESOME!", 30, 2, "2,", true, "🔑 KEY KEPT",
         "Never seen: all three stars!"},
        {"lost some", true, 95, false, 1, "Try Harder!", 10, 2, "2,", false, "NO KEY THIS TIME",
         "Seen by a neighbour: popularity 100 → 95"},
        {"caught", false, 0, false, -1, "U Got Caught!", 0, 1, "", true, "🔑 KEY LOST",
         "Caught by the neighbour: she saw it all!"},
        {"time over", false, 100, true, 0, "Oh Crap!", 0, 1, "", false, "🔑 KEY LOST",
         "Out of time!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::deleteAll();
        GameManager::keysCollected(2);
        play("Level2");
        gm->OnGameStart();
        // Set after OnGameStart(), so the level's starting popularity stays 100 and this value
        // counts as what is left of it.
        gm->popularity = c.popularity;
        gm->timeManager->timeOver = c.timeOver;
        hud->KeyAlreadyCollected = c.keyWon;
        EXPECT_EQ(screen->GetStarsBasedOnPerformance(), c.rating);

        if (c.won)
            completeAll();
        else
            gm->GameOver();
        seconds(1.6f);
        EXPECT_EQ(screen->GameOverText->text, c.headline);
        // A caught player rates -1, which still means no stars, hence the clamp to 0.
        EXPECT_EQ(starsShown(), std::max(c.rating, 0));
        EXPECT_EQ(PreferenceManager::TotalCoins(), c.coins);
        EXPECT_EQ(GameManager::keysCollected(), c.keysAfter);
        EXPECT_EQ(GameManager::scenesKeysIHave(), c.keyListAfter);
        EXPECT_EQ(screen->nextLevelButton->activeSelf(), c.won);
        EXPECT_EQ(screen->progressPanel->gameObject().activeSelf(), c.won);
        // A lost level shows no progress panel, and its navigation is already in place when the
        // screen appears.
        if (!c.won) {
            EXPECT_EQ(screen->levelNavigationPanel->anchoredPosition().y, 0);
        }
        ASSERT_TRUE(screen->resultCard);
        const LevelResultCard& card = *screen->resultCard;
        EXPECT_EQ(card.levelText->text, "LEVEL 2");
        EXPECT_EQ(card.keyText->text, c.keyFate);
        EXPECT_EQ(card.reasonText->text, c.reason);
        // The counter shows the total before the level until the reward has flown in.
        EXPECT_EQ(screen->CollectedCoins->text, "0");
        // This is 4.5 s after the level ended, with the reward still in flight; at 6 s it has
        // landed and the counter shows it. A case without coins has no flight to check, and its
        // counter simply stays at 0.
        seconds(2.9f);
        if (c.coins > 0) {
            EXPECT_TRUE(card.rewardText->gameObject().activeSelf()) << "on its way";
            EXPECT_EQ(card.rewardText->text, "+" + std::to_string(c.coins));
            EXPECT_EQ(screen->CollectedCoins->text, "0");
        }
        seconds(1.5f);
        EXPECT_FALSE(card.rewardText->gameObject().activeSelf());
        EXPECT_EQ(screen->CollectedCoins->text, std::to_string(c.coins));
    }
}

TEST_F(HudTest, RatingWithNoStartingPopularityIsOneStar) {
    play("Level1");
    // With a starting popularity of 0 there is nothing to measure a loss against, and the rating
    // must still be a valid one.
    gm->popularityOriginal = 0;
    gm->popularity = 40;
    EXPECT_EQ(screen->GetStarsBasedOnPerformance(), 1);
}

TEST_F(HudTest, ASecondLevelEndIsIgnored) {
    for (bool winFirst : {true, false}) {
        SCOPED_TRACE(winFirst ? "win, then caught" : "caught, then win");
        Prefs::deleteAll();
        play("Level3");
        gm->OnGameStart();
        // Both endings are triggered before any frame runs, so the first must shut out the second
        // at once, not when its screen appears.
        if (winFirst) {
            completeAll();
            gm->GameOver();
        } else {
            gm->popularity = 0;
            gm->GameOver();
            completeAll();
        }
        seconds(1.6f);
        // Shown again, the play screen would be hidden again by a second level end.
        hud->GameplayScreen->setActive(true);
        hud->OnGameOver();
        hud->OnGameWin();
        EXPECT_TRUE(hud->GameplayScreen->activeSelf());
        seconds(3);
        EXPECT_EQ(screen->GameOverText->text, winFirst ? "AWESOME!" : "U Got Caught!");
        // The stored results belong to the first ending alone: 30 coins and the key for a win,
        // nothing for being caught.
        EXPECT_EQ(PreferenceManager::TotalCoins(), winFirst ? 30 : 0);
        EXPECT_EQ(GameManager::scenesKeysIHave(), winFirst ? "3," : "");
        // Each end screen adds one summary of the bars, so a second level end would leave two.
        EXPECT_EQ(screen->actionTranform->childCount(), 1u);
    }
}

TEST_F(HudTest, SummaryCopiesTheBarsTicksTheDoneOnesAndCrossesOutTheUnfinishedOnes) {
    play("Level1");
    gm->OnGameStart();
    // Leaves one action finished, one at 0.7 and one untouched, which gives the crosses false,
    // true, true at the end.
    progress(0, 1);
    progress(1, 0.7f);
    gm->GameOver();
    seconds(1.6f);

    ASSERT_EQ(screen->actionTranform->childCount(), 1u);
    platform::Transform& summary = *screen->actionTranform->child(0);
    EXPECT_FLOAT_EQ(summary.gameObject().getComponent<platform::HorizontalLayoutGroup>()->spacing,
                    GameOverScreen::kSummarySpacing);
    std::vector<bool> crossed;
    for (platform::Transform* child : summary.children()) {
        // Spacers are copied along with the bars but hidden, as the layout group's own spacing
        // separates the bars here.
        if (child->gameObject().name == "ActionSpacer(Clone)") {
            EXPECT_FALSE(child->gameObject().activeSelf());
            continue;
        }
        ASSERT_EQ(child->gameObject().name, "ActionFillBar(Clone)");
        ActionFillBar& bar = *child->gameObject().getComponent<ActionFillBar>();
        // The copied bar is disabled, so it stays a still picture of the result. Its scale is 1
        // even if the HUD's bar was enlarged as the current action.
        EXPECT_FALSE(bar.enabled());
        EXPECT_EQ(child->localScale(), glm::vec3(1));
        EXPECT_EQ(bar.CheckMark->gameObject().activeSelf(), bar.FillAmount >= 1);
        EXPECT_FALSE(bar.overlay->activeSelf());
        EXPECT_FALSE(bar.FillerRing->gameObject().activeSelf());
        EXPECT_EQ(bar.ActionIconImage->sprite.name, "💩");
        crossed.push_back(bar.Cross->activeSelf());
    }
    EXPECT_EQ(crossed, (std::vector<bool>{false, true, true}));
    // The HUD's own bars are untouched.
    EXPECT_TRUE(hud->FillBars[0]->enabled());
}

TEST_F(HudTest, UnlockProgressCountsFromThePlainFractionToWholePercents) {
    for (float to : {1.0f, 0.99f}) {
        SCOPED_TRACE(to);
        play("Level1");
        // Set before the win, because the end screen starts its count from these values when it is
        // shown.
        screen->howMuchToFillProgressFrom = 0.125f;
        screen->howMuchToFillProgressTo = to;
        completeAll();
        seconds(1.6f);
        EXPECT_EQ(screen->UnlockedItemPercentageText->text, "12.5%");
        EXPECT_FLOAT_EQ(screen->UnlockedItem->fillAmount(), 0.125f);
        // The screen is up from 1.5 s and the fill waits and runs for half a second each, so at
        // 2.7 s the count has ended. The unlock caption needs a full bar: 0.99 stops at 99%
        // without it.
        seconds(1.1f);
        EXPECT_EQ(screen->UnlockedItemPercentageText->text, to == 1.0f ? "100%" : "99%");
        EXPECT_EQ(screen->AbilityUnlockedText->activeSelf(), to == 1.0f);
    }
}

TEST_F(HudTest, NextLevelGoesOnWrapsAfterTheLastAndOpensTheBonusSceneWithThreeKeys) {
    // Level 5 is the last in the list and leads back to level 1. Three keys take precedence over
    // the next level and store the level being left, so the bonus scene can lead back; otherwise
    // the stored value stays 0.
    const struct {
        int level;
        int keys;
        std::string expected;
    } cases[] = {
        {2, 0, "Level3"},
        {2, 2, "Level3"},
        {5, 2, "Level1"},
        {4, 3, "Keys+Chest_Scene"},
    };
    for (const auto& c : cases) {
        // Packs both inputs into one number: 43 is level 4 with three keys.
        SCOPED_TRACE(c.level * 10 + c.keys);
        Prefs::deleteAll();
        GameManager::keysCollected(c.keys);
        play("Level" + std::to_string(c.level));
        screen->OnNextLevel();
        step();
        EXPECT_EQ(SceneManager::activeSceneName(), c.expected);
        EXPECT_EQ(PreferenceManager::currentLevelBeforeBonusLevel(), c.keys >= 3 ? c.level : 0);
    }
}

TEST_F(HudTest, ReplayReloadsTheLevelAndNextLoadsByName) {
    play("Level4");
    // The build index is 4 before and after the replay, so it cannot prove a reload. This
    // reference turns null once the old HUD is destroyed, and that does.
    Ref<GameObject> before(&hud->gameObject());
    screen->OnReplay();
    step();
    EXPECT_FALSE(before);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 4);
    // The cached screen went with the old scene, so the new one is reached through the fresh
    // GameManager.
    GameManager::instance->uiManager->gameOverScreen->OnNext("Level2");
    step();
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
}

TEST_F(HudTest, BonusEndScreenPausesPlayAndRefillsTheKeys) {
    PreferenceManager::TotalCoins(12);
    // Two stored keys light the first two icons and leave the third dark.
    GameManager::keysCollected(2);
    play("Keys+Chest_Scene");
    EXPECT_TRUE(hud->FillBars.empty());
    EXPECT_EQ(hud->ActionBarContainer->childCount(), 0u);
    EXPECT_TRUE(hud->keyImages[1]->activeSelf());
    EXPECT_FALSE(hud->keyImages[2]->activeSelf());

    GameOverScreen_ChestLevel& chest = chestScreen();
    // With three of four opened there is something left to play for, so the button is offered.
    // Once all four are opened, further down, it stays hidden.
    gm->TotalToilets = 4;
    gm->TotalToiletsOpened = 3;
    hud->ShowBonusLevelGameOver();
    step();
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_TRUE(chest.RV_Button->activeSelf());
    EXPECT_EQ(chest.CollectedCoins->text, "12");

    // Pressing the button resumes the level by clearing isGameOver and brings the keys from 2 up
    // to 3, with all the icons lit.
    chest.OnRVPressed();
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_EQ(GameManager::keysCollected(), 3);
    for (const auto& key : hud->keyImages)
        EXPECT_TRUE(key->activeSelf());

    PreferenceManager::TotalCoins(50);
    gm->TotalToiletsOpened = 4;
    hud->ShowBonusLevelGameOver();
    step();
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_FALSE(chest.RV_Button->activeSelf());
    EXPECT_EQ(chest.CollectedCoins->text, "50");  // the total as it is now, not a stale one
}

TEST_F(HudTest, BonusEndScreenLeadsBackToTheLevelAfterTheOneItCameFrom) {
    // Pairs of the stored level and the build index expected next; level 5, the last, wraps to 1.
    for (auto [before, expected] : {std::pair{1, 2}, {3, 4}, {4, 5}, {5, 1}}) {
        SCOPED_TRACE(before);
        play("Keys+Chest_Scene", 1);
        PreferenceManager::currentLevelBeforeBonusLevel(before);
        chestScreen().OnNextLevel();
        step();
        EXPECT_EQ(SceneManager::activeSceneBuildIndex(), expected);
    }
}

TEST_F(HudTest, KeyIconShowsOnlyForThisLevelsEntryInTheStoredList) {
    // Entries must match whole: "12," contains the text "2," but is not level 2's key. A duplicate
    // entry still counts as held.
    const struct {
        const char* list;
        bool held;
    } cases[] = {{"", false}, {"1,", false}, {"12,", false}, {"1,2,", true}, {"2,2,", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        GameManager::scenesKeysIHave(c.list);
        play("Level2");
        EXPECT_EQ(hud->KeyAlreadyCollected, c.held);
        EXPECT_EQ(hud->activeKeySprite->activeSelf(), c.held);
    }
    GameManager::scenesKeysIHave("");
    play("Level2");
    // Without a stored entry, UpdateUI() itself marks the key as collected and lights its icon.
    hud->UpdateUI();
    EXPECT_TRUE(hud->KeyAlreadyCollected);
    EXPECT_TRUE(hud->activeKeySprite->activeSelf());
}

TEST_F(HudTest, CoinCounterCountsUpAndStoresTheTotalAtOnce) {
    PreferenceManager::TotalCoins(40);
    play("Level1");
    // The store gets 40 + 25 = 65 immediately, while the label takes about half a second to count
    // up. Leaving the scene during the count therefore loses no coins.
    hud->UpdateCoins(25);
    EXPECT_EQ(PreferenceManager::TotalCoins(), 65);
    seconds(0.6f);
    EXPECT_EQ(hud->CollectedCoins->text, "65");
    hud->UpdateCoins(0);
    seconds(0.6f);
    EXPECT_EQ(PreferenceManager::TotalCoins(), 65);
    EXPECT_EQ(hud->CollectedCoins->text, "65");
}

TEST_F(HudTest, PopularityCountsToTheNewValueFlashingRedAndWhite) {
    play("Level1");
    platform::Text& text = *hud->PopularityValueText;
    text.colour = glm::vec4(1);
    hud->SetPopularityValue(0, 2000);
    EXPECT_EQ(text.colour, glm::vec4(1, 0, 0, 1));
    seconds(0.25f);
    hud->SetPopularityValue(500, 400);  // the first count stops; this one starts from 500
    EXPECT_EQ(text.colour, glm::vec4(1));
    // Strictly between 400 and 500 shows the second count under way. Had the first survived, it
    // would keep writing values on its own way to 2000.
    seconds(0.1f);
    EXPECT_GT(std::stoi(text.text), 400);
    EXPECT_LT(std::stoi(text.text), 500);
    seconds(0.5f);
    EXPECT_EQ(text.text, "400");
}

TEST_F(HudTest, HudListensToThePlayerOnlyFromAFractionOfASecondAfterEnabling) {
    // No frames run, so the HUD has not subscribed yet; nine frames later each event has one
    // listener.
    play("Level1", 0);
    EXPECT_EQ(player->DoingAction.size(), 0u);
    seconds(0.15f);
    EXPECT_EQ(player->DoingAction.size(), 1u);
    EXPECT_EQ(player->Expelling.size(), 1u);
    player->Expelling.raise(0.4f);
    EXPECT_FLOAT_EQ(hud->ExpellMeter->fillAmount(), 0.4f);
    // Both subscriptions must go at once, without a frame in between.
    hud->enabled(false);
    EXPECT_EQ(player->DoingAction.size(), 0u);
    EXPECT_EQ(player->Expelling.size(), 0u);
}

TEST_F(HudTest, ActionButtonStopsTheReminderAndHandsOverUnlessCaught) {
    play("Level1");
    platform::Image& button = *hud->ActionButtonBlinkImage;
    GameObject& icon = player->ActionIcon->gameObject();
    player->currentAction1 = &player->playerActions[1];
    // The current action gets an icon of its own, so the check below shows that the reminder uses
    // that action's sprite and not a default.
    player->playerActions[1].ActionIcon.name = "💨";
    // Drops the level's one-second wait, so the reminder fires in the next frame.
    gm->reminderTime = 0;
    hud->SetActionReminder();
    step();
    EXPECT_EQ(button.colour, glm::vec4(0, 1, 0, 1));
    EXPECT_TRUE(icon.activeSelf());
    EXPECT_EQ(player->ActionIcon->sprite.name, "💨");

    hud->DoAction();
    EXPECT_EQ(button.colour, glm::vec4(1));
    EXPECT_FALSE(icon.activeSelf());
    EXPECT_TRUE(gm->doingAction);
    // The extra second gives a reminder that was left running time to turn the button green again.
    seconds(1);
    EXPECT_EQ(button.colour, glm::vec4(1));

    player->isCaught = true;
    // Cleared by hand, so the later check can tell that DoAction() did nothing for a caught
    // player.
    gm->doingAction = false;
    hud->StopAction();  // caught: not even the reminder restarts
    seconds(1);
    EXPECT_EQ(button.colour, glm::vec4(1));
    hud->DoAction();
    EXPECT_FALSE(gm->doingAction);

    player->isCaught = false;
    player->IgnoreDirtySpots = false;
    hud->StopAction();  // restarts the reminder
    step();
    EXPECT_EQ(button.colour, glm::vec4(0, 1, 0, 1));
}

TEST_F(HudTest, ShamePanelRunsOnceAtATimeAndReturnsToItsStart) {
    play("Level1");
    platform::RectTransform& panel = *hud->ShamePanel;
    hud->AnimateShamePanel();
    seconds(0.3f);
    EXPECT_FLOAT_EQ(panel.anchoredPosition().x, 0);
    // The second call comes while the panel is on screen. It must not throw it back to its start,
    // so x stays 0.
    hud->AnimateShamePanel();
    EXPECT_FLOAT_EQ(panel.anchoredPosition().x, 0);
    // At 3.4 s the panel is still held in place and the flag is set. By 4.5 s it is back at its
    // start and the flag is cleared, which allows the next run.
    seconds(3.1f);
    EXPECT_FLOAT_EQ(panel.anchoredPosition().y, 0);
    EXPECT_TRUE(hud->AnimatingShamePanel);
    seconds(1.1f);
    EXPECT_EQ(panel.anchoredPosition(), glm::vec2(-400, 1900));
    EXPECT_FALSE(hud->AnimatingShamePanel);
}

}  // namespace
