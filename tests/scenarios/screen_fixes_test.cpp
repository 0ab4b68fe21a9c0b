/*
 * Checks where end-of-level buttons and sliding panels land on the screen, and what the bonus
 * scene shows. Each test loads a scene, brings about an ending through the game or UI manager,
 * lets the animations run, then reads rectangles in screen pixels or label text. In those
 * rectangles y grows downwards, so a panel above the screen has its bottom edge at or below zero.
 */
#include <gtest/gtest.h>

#include "core/PreferenceManager.h"
#include "hud/GameOverScreen.h"
#include "hud/GameOverScreen_ChestLevel.h"
#include "hud/UIManager.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/level_scene.h"

using platform::Canvas;
using platform::GameObject;
using platform::RectTransform;
using platform::UiRect;
using platform::World;

namespace {

class ScreenFixes : public LevelScene {
  protected:
    // Done in the destructor so that the size is restored even when a test stops early.
    ~ScreenFixes() override { Canvas::setScreenSize(1080, 1920); }

    static UiRect screenRectOf(const char* name) {
        GameObject* object = World::current().findObject(name);
        EXPECT_NE(object, nullptr) << name;
        // EXPECT lets the function go on, and ASSERT cannot be used where a value is returned, so
        // a missing object gives an empty rectangle instead of a null dereference.
        if (!object) return {};
        return object->getComponent<RectTransform>()->screenRect();
    }
    // Wins without playing: marks the player's actions as completed, then has the UI manager look
    // for the win as it stands.
    void win() {
        for (PlayerAction& action : player->playerActions)
            action.ActionCompleted = true;
        gm->uiManager->CheckForWin();
    }
};

TEST_F(ScreenFixes, TheCaughtScreenCentresItsOneButtonAndTheWinSharesTheRow) {
    load("Level1");
    gm->GameOver();
    seconds(2.5f);
    EXPECT_NEAR(screenRectOf("ReplayButton").centre().x, 540, 1);

    load("Level1");
    win();
    seconds(6);
    const float replay = screenRectOf("ReplayButton").centre().x;
    const float next = screenRectOf("NextLevelButton").centre().x;
    // The midpoint of the two buttons must be the middle of a 1080 wide screen, 540; centres at
    // 340 and 740 would pass.
    EXPECT_NEAR((replay + next) / 2, 540, 1);
    EXPECT_LT(replay, next);
}

// The unlock panel leaves by the left and the shame panel waits above, wholly off the screen
// whatever its shape.
TEST_F(ScreenFixes, PanelsLeaveTheScreenWhollyAtAnyWindowShape) {
    for (glm::ivec2 size : {glm::ivec2(1920, 1080), glm::ivec2(600, 2400)}) {
        SCOPED_TRACE(testing::PrintToString(size));
        Canvas::setScreenSize(size.x, size.y);
        // Loaded anew for each shape, after the size is set, so the win of the previous round does
        // not carry over.
        load("Level1");
        gm->uiManager->AnimateShamePanel();
        step();
        const UiRect shame = screenRectOf("ShamePanel");
        EXPECT_LE(shame.position.y + shame.size.y, 0.0f);

        win();
        seconds(8);
        const UiRect progress = screenRectOf("ProgressPanel");
        EXPECT_LE(progress.position.x + progress.size.x, 0.0f);
    }
}

TEST_F(ScreenFixes, TheBonusSceneHidesWhatMeansNothingThereAndTreasureScreensShowTheTotal) {
    load("Keys+Chest_Scene");
    for (const char* name : {"Popularity", "ProgressBar", "ExpellMeter", "ActionButton"})
        EXPECT_EQ(World::current().findObject(name), nullptr) << name << " is shown";
    EXPECT_NE(World::current().findObject("Coins"), nullptr);

    GameOverScreen_ChestLevel& chest = *gm->uiManager->gameOverScreen_ChestLEvel;
    PreferenceManager::TotalCoins(40);
    gm->uiManager->ShowBonusLevelGameOver();
    step();
    EXPECT_EQ(chest.CollectedCoins->text, "40");
    // Hiding the screen and showing it again with another total proves that the text is refreshed
    // at each showing, not filled in once.
    chest.gameObject().setActive(false);
    PreferenceManager::TotalCoins(95);
    gm->uiManager->ShowBonusLevelGameOver();
    step();
    EXPECT_EQ(chest.CollectedCoins->text, "95");
}

}  // namespace
