#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace platform;

namespace {

class FixedCounter : public Component {
  public:
    int fixedSteps = 0;
    float fixedDelta = 0;
    void onFixedUpdate() override {
        ++fixedSteps;
        fixedDelta = Time::deltaTime();
    }
};

class FixedStepTest : public EngineTest {};

TEST_F(FixedStepTest, FiftyStepsPerSecondOfGameTimeAndNoneWhenPaused) {
    auto* counter = world.createObject("F").addComponent<FixedCounter>();
    step(60);
    EXPECT_EQ(counter->fixedSteps, 50);
    EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
    Time::timeScale(0);
    step(60);
    EXPECT_EQ(counter->fixedSteps, 50);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
}

TEST_F(FixedStepTest, ALongFrameRunsAtMostAThirdOfASecondOfSteps) {
    auto* counter = world.createObject("F").addComponent<FixedCounter>();
    step(1, 5.0f);
    EXPECT_LE(counter->fixedSteps, 17);
    EXPECT_GE(counter->fixedSteps, 16);
}

}  // namespace
