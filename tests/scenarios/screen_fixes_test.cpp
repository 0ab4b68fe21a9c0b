#include <gtest/gtest.h>

#include "core/PreferenceManager.h"
#include "hud/ActionFillBar.h"
#include "hud/GameOverScreen.h"
#include "hud/GameOverScreen_ChestLevel.h"
#include "hud/UIManager.h"
#include "platform/loop/time.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/GoldenToiletHandler.h"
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

// The phone sizes the game ships for, upright and on its side.
constexpr glm::ivec2 kShippedSizes[] = {{720, 1280}, {1080, 1920}, {1080, 2400}, {1920, 1080}};

enum class Placement { On, Off, Partly };

Placement placementOf(const UiRect& rect, glm::ivec2 screen) {
    const glm::vec2 low = rect.position, high = rect.position + rect.size;
    const float slack = 0.5f;
    if (low.x >= -slack && low.y >= -slack && high.x <= screen.x + slack &&
        high.y <= screen.y + slack)
        return Placement::On;
    if (high.x <= slack || high.y <= slack || low.x >= screen.x - slack ||
        low.y >= screen.y - slack)
        return Placement::Off;
    return Placement::Partly;
}

const char* nameOf(Placement placement) {
    return placement == Placement::On ? "on" : placement == Placement::Off ? "off" : "partly on";
}

// Caught halfway through the longest list: each action of the summary shows its mark, a tick
// when done and a cross when not, side by side without overlap; every panel of the end screen is
// wholly on the screen or wholly off it, at every moment of a win and of a loss.
TEST_F(ScreenFixes, TheEndScreenMarksEachActionAndShowsEachPanelWhollyOrNotAtAll) {
    auto expectPlaced = [](glm::ivec2 size, const char* name, Placement expected) {
        const Placement placement = placementOf(screenRectOf(name), size);
        EXPECT_EQ(placement, expected) << name << " is " << nameOf(placement);
    };
    for (const glm::ivec2 size : kShippedSizes) {
        SCOPED_TRACE(testing::PrintToString(size));
        Canvas::setScreenSize(size.x, size.y);
        load("Level4");
        seconds(2);  // the HUD builds its bars one by one
        ASSERT_EQ(gm->uiManager->FillBars.size(), 4u);
        for (int done : {0, 1})
            gm->uiManager->FillBars[done]->FillAmount = 1;
        gm->GameOver();
        seconds(2.5f);
        GameObject* summary = World::current().findObject("ActionSummary");
        ASSERT_NE(summary, nullptr);
        std::vector<UiRect> bars;
        std::vector<bool> ticks, crosses;
        ASSERT_EQ(summary->transform().childCount(), 1u);
        for (platform::Transform* child : summary->transform().child(0)->children()) {
            GameObject& object = child->gameObject();
            if (object.name != "ActionFillBar(Clone)") continue;
            const auto& bar = *object.getComponent<ActionFillBar>();
            bars.push_back(object.getComponent<RectTransform>()->screenRect());
            ticks.push_back(bar.CheckMark->gameObject().activeInHierarchy());
            crosses.push_back(bar.Cross->activeInHierarchy());
        }
        EXPECT_EQ(ticks, (std::vector<bool>{true, true, false, false}));
        EXPECT_EQ(crosses, (std::vector<bool>{false, false, true, true}));
        for (std::size_t i = 1; i < bars.size(); ++i)
            EXPECT_LE(bars[i - 1].position.x + bars[i - 1].size.x, bars[i].position.x)
                << "bar " << i << " overlaps the one before";
        for (const char* panel : {"EarningsPanel", "LevelNavigationPanel", "ActionSummary"})
            expectPlaced(size, panel, Placement::On);

        load("Level4");
        win();
        seconds(2);
        expectPlaced(size, "ProgressPanel", Placement::On);
        expectPlaced(size, "EarningsPanel", Placement::Off);
        expectPlaced(size, "LevelNavigationPanel", Placement::Off);
        seconds(4);
        expectPlaced(size, "ProgressPanel", Placement::Off);
        expectPlaced(size, "EarningsPanel", Placement::On);
        expectPlaced(size, "LevelNavigationPanel", Placement::On);
    }
}

// The first golden circle and the bonus scene each explain themselves once: a card over the
// scene, under the interface (the pause card covers it), a moment after the start, gone a few
// seconds later, never again once seen; play goes on beneath it.
TEST_F(ScreenFixes, GoldenCircleAndBonusHintsShowOnceEver) {
    const struct {
        const char* scene;
        const char* card;
        const char* text;
    } cases[] = {
        {"Level2", "GoldenCircleHint",
         "Do it on the golden circle to win a key — 3 keys open the treasure room"},
        {"Keys+Chest_Scene", "BonusToiletsHint", "Walk to a golden toilet to open it with a key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        for (const bool again : {false, true}) {
            load(c.scene);
            seconds(2.5f);
            GameObject* card =
                World::current().findObject(std::string(c.card) + "/HintCanvas/Card");
            EXPECT_EQ(card != nullptr, !again);
            if (again) continue;
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(
                card->transform().find("Text")->gameObject().getComponent<platform::Text>()->text,
                c.text);
            EXPECT_EQ(platform::Time::timeScale(), 1) << "play goes on";
            seconds(5);
            EXPECT_FALSE(card->activeSelf());
        }
    }
}

// The key icon says how many of the three keys are held.
TEST_F(ScreenFixes, TheKeyIconCountsTheKeysOfThree) {
    GameManager::keysCollected(1);
    load("Level2");
    seconds(1);
    const platform::Text* count = gm->uiManager->keyCountText.get();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text, "1 / 3");
    gm->OnKeyCollected();
    EXPECT_EQ(count->text, "2 / 3");
}

// In the bonus scene, walking straight at a golden toilet opens it: no wiggling against it.
TEST_F(ScreenFixes, WalkingStraightAtAGoldenToiletOpensIt) {
    for (std::size_t which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        GameManager::keysCollected(3);
        load("Keys+Chest_Scene");
        seconds(1);
        ASSERT_EQ(gm->Toilets.size(), 4u);
        const GoldenToiletHandler& toilet = *gm->Toilets[which];
        glm::vec3 to = toilet.transform().position() - player->transform().position();
        to.y = 0;
        to = glm::normalize(to);
        platform::Input::joystickAxes({to.x, to.z});
        for (int frame = 0; frame < 6 / kFrame && !toilet.isOpened; ++frame)
            step();
        platform::Input::joystickAxes({0, 0});
        EXPECT_TRUE(toilet.isOpened);
    }
}

}  // namespace
