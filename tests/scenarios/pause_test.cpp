#include <gtest/gtest.h>

#include "core/PreferenceManager.h"
#include "enemies/EnemyController.h"
#include "hud/PauseMenu.h"
#include "motion/PanelSlideInAnim.h"
#include "platform/loop/time.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input.h"
#include "support/level_scene.h"

using platform::Input;
using platform::Time;
using platform::UiInput;

namespace {

class Pause : public LevelScene {
  protected:
    // A failed ASSERT here keeps the test body from running, so the tests use menu and its panel
    // without checking them again.
    void SetUp() override {
        load("Level1");
        menu = platform::World::current().findComponent<PauseMenu>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->panel);
    }
    platform::GameObject& panel() { return menu->panel->gameObject(); }
    float panelX() { return panel().transform().localPosition().x; }

    PauseMenu* menu = nullptr;
};

TEST_F(Pause, ThePauseButtonStopsGameTimeAndTheBackKeyResumesIt) {
    seconds(1);  // the pause button has come down by now
    EXPECT_FALSE(panel().activeSelf());
    ASSERT_TRUE(UiInput::tapNamed("PauseButton"));
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(panel().activeSelf());

    // Nothing on game time moves while the panel is up, the character included.
    const double frozenAt = Time::time();
    const glm::vec3 standing = player->transform().position();
    // A second of pushing the stick gives the character a chance to move. The comparisons after it
    // are exact, since a scale of 0 adds nothing to time or position.
    walk({0, 1}, 1);
    EXPECT_EQ(Time::time(), frozenAt);
    EXPECT_EQ(player->transform().position(), standing);
    // The panel slid in on real time.
    EXPECT_NEAR(panelX(), 0, 1e-3f);

    Input::back().raise();
    // No frame runs between the key and this check, so the resume has to happen within raise
    // itself.
    EXPECT_EQ(Time::timeScale(), 1);
    seconds(1);
    // A full second is played but 0.9 is asked for, which leaves room for frame rounding.
    EXPECT_GT(Time::time(), frozenAt + 0.9);
    EXPECT_FALSE(panel().activeSelf());

    // The back key pauses as well.
    Input::back().raise();
    EXPECT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(UiInput::tapNamed("ResumeButton"));
    EXPECT_EQ(Time::timeScale(), 1);
}

// A player who leaves the game (a minimised window, a page's tab in the background) comes back
// to the pause panel, never to a level that played on; leaving again keeps it paused.
TEST_F(Pause, LeavingTheGamePausesItWithThePanelShown) {
    seconds(1);
    Input::suspended().raise();
    EXPECT_TRUE(menu->IsPaused());
    EXPECT_EQ(Time::timeScale(), 0);
    seconds(1);
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_NEAR(panelX(), 0, 1e-3f);
    Input::suspended().raise();
    EXPECT_TRUE(menu->IsPaused());
    ASSERT_TRUE(UiInput::tapNamed("ResumeButton"));
    EXPECT_EQ(Time::timeScale(), 1);
}

// Time already stands at 0 when the pause begins. Resume must bring back that 0, because a fixed
// return to 1 would set the game moving behind a tutorial card.
TEST_F(Pause, ResumeGivesBackATutorialsFrozenTime) {
    Time::timeScale(0);
    menu->Pause();
    menu->Resume();
    EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(Pause, NoPauseOnceTheLevelHasEnded) {
    gm->isGameOver = true;
    menu->Pause();
    EXPECT_FALSE(menu->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1);
}

// A finger on HOLD is let go when the panel comes up, and Space under it starts nothing.
TEST_F(Pause, NothingUnderThePanelReachesTheGame) {
    seconds(1);
    ASSERT_TRUE(UiInput::pressNamed("ActionButton"));
    ASSERT_TRUE(gm->doingAction);
    Input::back().raise();
    ASSERT_TRUE(menu->IsPaused());
    EXPECT_FALSE(gm->doingAction);
    Input::pressNamed().raise("ActionButton");  // what Space does
    EXPECT_FALSE(gm->doingAction);
    Input::releaseNamed().raise("ActionButton");
    Input::back().raise();
    ASSERT_TRUE(UiInput::pressNamed("ActionButton")) << "play is back as the panel slides away";
    EXPECT_TRUE(gm->doingAction);
    UiInput::releaseNamed("ActionButton");
}

// Once caught the loss stands: neither the back key nor the pause button pause, and the level
// ends lost as it would have.
TEST_F(Pause, NoPauseOnceCaught) {
    EnemyController& enemy = *gm->Enemies.at(0);
    gm->OnGameStart();
    enemy.SetPlayerTarget(&player->transform());
    ASSERT_GE(stepUntil([&] { return player->isCaught; }, 20), 0);
    Input::back().raise();
    UiInput::tapNamed("PauseButton");
    EXPECT_FALSE(menu->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1);
    seconds(4.5f);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_FALSE(gm->shouldEarnCurrentKey);
}

TEST_F(Pause, ReplayReloadsTheLevelRunning) {
    menu->Pause();
    ASSERT_TRUE(UiInput::tapNamed("ReplayButton"));
    step(2);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(platform::SceneManager::activeSceneName(), "Level1");
    // The scene's name is the same before and after a reload, so a different GameManager instance
    // is what proves that one took place.
    EXPECT_NE(GameManager::instance.get(), gm);
}

// Each toggle is stored at once and its row says so in words, not only in colour.
TEST_F(Pause, TogglesStoreAtOnceAndShowTheirState) {
    struct Case {
        const char* button;
        int (*stored)();
        // A pointer to member, because the labels belong to the menu of the current load and are
        // looked up through it at each check.
        platform::Ref<platform::Text> PauseMenu::*label;
        int before;
    };
    const Case cases[] = {
        {"SoundToggle", &PreferenceManager::CanPlaySfx, &PauseMenu::soundState, 1},
        {"MusicToggle", &PreferenceManager::CanPlayMusic, &PauseMenu::musicState, 1},
        {"VibrationToggle", &PreferenceManager::CanVibrate, &PauseMenu::vibrationState, 1},
        {"MotionToggle", &PreferenceManager::ReducedMotion, &PauseMenu::motionState, 0},
    };
    menu->Pause();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(c.stored(), c.before);
        EXPECT_EQ((menu->*c.label)->text, c.before ? "ON" : "OFF");
        ASSERT_TRUE(UiInput::tapNamed(c.button));
        // Stored values are 0 or 1, so 1 - before is the flipped one: sound goes from 1 to 0 and
        // ON to OFF, reduced motion from 0 to 1 and OFF to ON.
        EXPECT_EQ(c.stored(), 1 - c.before);
        EXPECT_EQ((menu->*c.label)->text, c.before ? "OFF" : "ON");
    }
}

TEST_F(Pause, ThePanelStartsWhollyOffScreenAtAnyWindowShape) {
    for (glm::ivec2 size : {glm::ivec2(720, 1280), glm::ivec2(1920, 1080), glm::ivec2(2400, 600)}) {
        SCOPED_TRACE(testing::PrintToString(size));
        platform::Canvas::setScreenSize(size.x, size.y);
        step();
        menu->Pause();
        // Puts the panel at its starting point by hand, as the slide would already be moving it.
        // Its right edge, x plus width, must then be at or left of 0.
        panel().transform().localPosition({menu->panel->resetPointX, 0, 0});
        const platform::UiRect r = panel().getComponent<platform::RectTransform>()->screenRect();
        EXPECT_LE(r.position.x + r.size.x, 0.0f);
        menu->Resume();
        seconds(1);
    }
    // The screen size is static and outlasts the test, so the usual one is put back for whatever
    // runs next.
    platform::Canvas::setScreenSize(1080, 1920);
}

// Every row of the pause card speaks in one size of type.
TEST_F(Pause, TheCardsRowsShareOneFontSize) {
    const platform::Transform* card = panel().transform().find("Card");
    ASSERT_NE(card, nullptr);
    for (const char* row :
         {"ReplayButton", "SoundToggle", "MusicToggle", "VibrationToggle", "MotionToggle"}) {
        const platform::Transform* label = card->find(std::string(row) + "/Label");
        ASSERT_NE(label, nullptr) << row;
        EXPECT_EQ(
            label->gameObject().getComponent<platform::Text>()->fontSize,
            card->find("ResumeButton/Label")->gameObject().getComponent<platform::Text>()->fontSize)
            << row;
    }
}

}  // namespace
