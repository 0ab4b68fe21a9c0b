/*
 * Pins down when things happen on the HUD and the end screen: the action reminder's blinking, the
 * checkmark shown for a finished action, the scale of a completed bar, and the slide of the
 * navigation panel after a win. The fixture writes a small level to a temporary folder, loads it
 * and runs a few frames so that the HUD is ready. Tests then change the player's actions by hand,
 * raise the event the HUD listens to, and step whole frames to just before and just after a
 * deadline.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "hud/ActionFillBar.h"
#include "hud/GameOverScreen.h"
#include "hud/UIManager.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/image.h"
#include "player/PlayerController.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using platform::GameObject;

namespace {

// A level of the real HUD prefab and two actions; the player component is disabled and the
// tests act for it by hand.
constexpr const char* kLevel = R"({"objects": [
    {"id": "gm", "name": "GameManager", "components": [
        {"type": "GameManager", "fields": {"player": "player", "uiManager": "hud",
         "timeManager": "gm", "popularity": 100, "coinsOn3Star": 30, "reminderTime": 1}},
        {"type": "TimeManager"}]},
    {"id": "player", "name": "Player", "tag": "Player", "components": [
        {"type": "PlayerController", "enabled": false, "fields": {
            "ActionIcon": "icon", "IgnoreDirtySpots": true, "playerActions": [
                {"type": 1, "TotalActionTime": 2, "ActionIcon": "💨",
                 "ContributionToTotalExpell": 0.5},
                {"type": 2, "TotalActionTime": 2, "ActionIcon": "💩",
                 "ContributionToTotalExpell": 0.5}]}}],
     "children": [{"id": "icon", "name": "ActionIcon", "active": false,
                   "components": [{"type": "SpriteRenderer"}]}]},
    {"id": "hud", "prefab": "prefabs/HUD.json"}]})";

class HudTiming : public EngineTest {
  protected:
    HudTiming() : dir(freshTestFolder("sneaky-hud-timing")) {
        // Preferences are wiped here and again in the destructor, so coins and keys stored by one
        // test do not reach the next.
        platform::Prefs::deleteAll();
        // The stream is a temporary that closes at the end of this statement, so the level is
        // fully written before it is loaded.
        std::ofstream(dir / "Level.json") << kLevel;
        std::vector<std::string> errors;
        EXPECT_TRUE(platform::SceneManager::loadNow((dir / "Level.json").string(), errors))
            << (errors.empty() ? "" : errors[0]);
        gm = GameManager::instance.get();
        player = gm->player.get();
        hud = gm->uiManager.get();
        screen = hud->gameOverScreen.get();
        // The HUD needs some frames after loading before it reacts to the player's events.
        step(12);
    }
    ~HudTiming() override {
        world.clearAll();
        fs::remove_all(dir);
        platform::Prefs::deleteAll();
    }

    // Time is counted in frames at 60 per second, and adding 0.5 rounds to the nearest: 0.95 s is
    // 57 frames and 0.25 s is 15.
    void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }

    // What the player's progress step does on a frame of acting.
    void progress(std::size_t index, float fill) {
        PlayerAction& action = player->playerActions[index];
        action.FillAmount = fill;
        // Completion is a latch: a later, lower fill does not take it back.
        action.ActionCompleted = action.ActionCompleted || fill >= 1;
        player->currentAction1 = &action;
        player->DoingAction.raise(player->playerActions, action);
    }

    fs::path dir;
    // These pointers do not own anything; the objects belong to the loaded scene and last until
    // the world is cleared.
    GameManager* gm = nullptr;
    PlayerController* player = nullptr;
    UIManager* hud = nullptr;
    GameOverScreen* screen = nullptr;
};

TEST_F(HudTiming, TheReminderWaitsItsTimeThenBlinksEveryQuarterSecond) {
    platform::Image& button = *hud->ActionButtonBlinkImage;
    GameObject& icon = player->ActionIcon->gameObject();
    const glm::vec4 green(0, 1, 0, 1), white(1);
    player->currentAction1 = &player->playerActions[0];
    hud->SetActionReminder();
    // 57 frames, just short of the 60 that make up the level's reminderTime of 1 s.
    seconds(0.95f);
    EXPECT_NE(button.colour, green);
    EXPECT_FALSE(icon.activeSelf());

    // Six more frames make 63, just past the deadline, so the first green phase has begun.
    seconds(0.1f);
    EXPECT_EQ(button.colour, green);
    EXPECT_TRUE(icon.activeSelf());
    EXPECT_EQ(player->ActionIcon->sprite.name, "💨");
    // Steps of exactly one phase keep the samples at the same point within the blink, a few frames
    // after a colour change.
    for (int blink = 0; blink < 3; ++blink) {
        seconds(0.25f);
        EXPECT_EQ(button.colour, white) << blink;
        seconds(0.25f);
        EXPECT_EQ(button.colour, green) << blink;
    }
    EXPECT_TRUE(icon.activeSelf()) << "the icon stays up between blinks";
}

TEST_F(HudTiming, ABarAnnouncesItsCompletionOnce) {
    GameObject& checkmark = *hud->ActionDoneCheckmark;
    // Finishes the first action and leaves the second undone, so the level goes on.
    progress(0, 1);
    seconds(0.6f);
    EXPECT_EQ(checkmark.transform().localScale(), glm::vec3(1));
    // Up for 0.5 s, held 2 s, down in 0.5 s; the bar stays full all along.
    seconds(2.6f);
    EXPECT_EQ(checkmark.transform().localScale(), glm::vec3(0));
    // A bar that announced itself again while full would have the checkmark up or moving in this
    // time.
    seconds(3);
    EXPECT_EQ(checkmark.transform().localScale(), glm::vec3(0));
    EXPECT_EQ(hud->NextText->transform().localScale(), glm::vec3(0));
}

TEST_F(HudTiming, ABarCompletedWhileCurrentDropsBackToPlainScale) {
    ActionFillBar& bar = *hud->FillBars[0];
    progress(0, 0.5f);
    step();
    ASSERT_EQ(bar.transform().localScale(), glm::vec3(1.5f));
    // The same action stays current while it completes, which separates the effect of completion
    // on the scale from that of losing the turn.
    progress(0, 1);
    step();
    EXPECT_TRUE(bar.isCurrentAction);
    EXPECT_EQ(bar.transform().localScale(), glm::vec3(1));
    EXPECT_FALSE(bar.overlay->activeSelf());
}

TEST_F(HudTiming, AWinWithoutTheProgressAnimationSlidesTheNavigationInAfterAQuarterSecond) {
    screen->animateProgress = false;
    progress(0, 1);
    // Both actions are now complete, which ends the level as a win.
    progress(1, 1);
    ASSERT_TRUE(gm->isGameOver);
    // The end screen follows a win by 1.5 s, or 90 frames, and the extra step carries the test
    // past that edge.
    seconds(1.5f);
    step();
    ASSERT_TRUE(screen->gameObject().activeSelf());
    platform::RectTransform& navigation = *screen->levelNavigationPanel;
    const float startY = navigation.anchoredPosition().y;
    // A panel already at 0 would let the checks for the end of the slide pass without any
    // movement.
    ASSERT_NE(startY, 0);
    EXPECT_FALSE(screen->progressPanel->gameObject().activeSelf());
    EXPECT_EQ(screen->earningsPanel->anchoredPosition().x, 0);

    seconds(0.2f);
    EXPECT_EQ(navigation.anchoredPosition().y, startY);
    // About 0.5 s after the screen appeared: a 0.25 s wait plus half of a 0.5 s slide, so the
    // panel is half way. The tolerance of 5% absorbs a frame or so.
    seconds(0.3f);
    EXPECT_NEAR(navigation.anchoredPosition().y, startY / 2, std::abs(startY) * 0.05f);
    // About 0.8 s in, past the 0.75 s at which the slide ends.
    seconds(0.3f);
    EXPECT_EQ(navigation.anchoredPosition().y, 0);
}

}  // namespace
