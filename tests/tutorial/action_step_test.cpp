#include <gtest/gtest.h>

#include <string>

#include "player/level_fixture.h"
#include "tutorial/TutorialManager.h"

namespace {

// The player starts the tutorial's action step when its first action gets under way.
class ActionStep : public LevelTest {
  protected:
    TutorialManager& addTutorial() {
        auto& tutorial = *world.createObject("Tutorial").addComponent<TutorialManager>();
        tutorial.steps.resize(6);
        return tutorial;
    }

    // Walks one frame, stands until acting, then acts for the given frames.
    void actFor(int frames) {
        push({0, 0.1f}, 1);
        for (int i = 0; i < 60 && !hub->doingAction; ++i)
            step();
        ASSERT_TRUE(hub->doingAction);
        step(frames);
    }
};

// Found after the player's enable step, as a tutorial placed later in the level would be.
TEST_F(ActionStep, StepFourStartsOnceTheFillPassesATenth) {
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 2)}, 0.1f);
    step();
    TutorialManager& tutorial = addTutorial();
    step();
    actFor(10);
    ASSERT_LT(player.playerActions[0].FillAmount, 0.1f);
    EXPECT_FALSE(tutorial.steps[4].stepStarted);

    step(20);
    ASSERT_GT(player.playerActions[0].FillAmount, 0.1f);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(tutorial.steps[i].stepStarted, i == 4) << i;
}

// Listed before the player, the tutorial is found at once; the step still starts, and only once.
TEST_F(ActionStep, ATutorialKnownFromTheStartStartsStepFourOnce) {
    TutorialManager& tutorial = addTutorial();
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 2)}, 0.1f);
    step();
    testing::internal::CaptureStderr();
    actFor(40);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_GT(player.playerActions[0].FillAmount, 0.1f);
    EXPECT_TRUE(tutorial.steps[4].stepStarted);
    EXPECT_EQ(log.find("StartTutorialStep 4"), log.rfind("StartTutorialStep 4")) << log;
    EXPECT_NE(log.find("StartTutorialStep 4"), std::string::npos) << log;
}

}  // namespace
