/*
 * Checks how frame time is turned into fixed updates and how time scale changes are traced. A
 * counting component records the number of fixed steps and the delta it sees inside them, while
 * the tests advance frames of chosen length. The trace test needs no world: it changes the scale,
 * closes the trace and reads the file back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/app/trace.h"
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
    // 60 frames of 1/60 s make 1 s, and 1 / 0.02 gives 50 steps.
    step(60);
    EXPECT_EQ(counter->fixedSteps, 50);
    EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    // Outside onFixedUpdate, deltaTime reads as the frame's delta again.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
    Time::timeScale(0);
    step(60);
    EXPECT_EQ(counter->fixedSteps, 50);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
}

TEST_F(FixedStepTest, ALongFrameRunsAtMostAThirdOfASecondOfSteps) {
    auto* counter = world.createObject("F").addComponent<FixedCounter>();
    // Unlimited, 5 s would need 250 steps; a third of a second holds 16.67, hence 16 or 17.
    step(1, 5.0f);
    EXPECT_LE(counter->fixedSteps, 17);
    EXPECT_GE(counter->fixedSteps, 16);
}

}  // namespace

namespace {

TEST(TimeScaleTrace, EachChangeIsTracedOnce) {
    const std::string path = ::testing::TempDir() + "/timescale.jsonl";
    platform::Trace::open(path);
    platform::Time::timeScale(0);
    // Setting the value already in force writes no line, so three calls leave two.
    platform::Time::timeScale(0);
    platform::Time::timeScale(1);
    platform::Trace::close();
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("type":"timescale","value":0)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(R"("value":1)"), std::string::npos) << lines[1];
    std::remove(path.c_str());
}

}  // namespace
