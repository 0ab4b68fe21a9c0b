/*
 * Checks when a component's routines resume, and what stops them. Runner's routines write a word
 * to its log as they pass each wait; the tests start them, step the engine frame by frame and read
 * the log. The step counts rest on 60 frames to the second, so a wait of 0.5 seconds takes 30
 * steps.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace platform;

namespace {

// A component whose routines write what they reach into a log.
class Runner : public Component {
  public:
    std::vector<std::string> log;

    Routine gameTimer() {
        log.push_back("begin");
        co_await NextFrame{};
        log.push_back("next");
        co_await WaitSeconds{0.5f};
        log.push_back("half");
    }
    Routine realTimer() {
        co_await WaitRealSeconds{0.5f};
        log.push_back("real");
    }
    Routine endOfFrame() {
        co_await EndOfFrame{};
        log.push_back("end");
    }
    bool logLate = false;
    void onLateUpdate() override {
        if (logLate) log.push_back("late");
    }
    Routine stopsItself() {
        // This wait has to come first: startRoutine runs the body up to it before returning the
        // handle, so self is set only by the time the routine resumes.
        co_await NextFrame{};
        stopRoutine(self);
        log.push_back("after-stop");  // a stopped routine never resumes after its next wait
        co_await NextFrame{};
        log.push_back("never");
    }
    RoutineHandle self;
};

class RoutineTest : public EngineTest {
  protected:
    RoutineTest() { runner = world.createObject("R").addComponent<Runner>(); }
    Runner* runner;
};

TEST_F(RoutineTest, RunsToTheFirstWaitAtOnceThenResumesByFrameAndGameTime) {
    runner->startRoutine(runner->gameTimer());
    ASSERT_EQ(runner->log, (std::vector<std::string>{"begin"}));
    step();
    EXPECT_EQ(runner->log.back(), "next");
    // The half second starts in the frame that logged "next": 29 frames later it is not yet over,
    // and the 30th ends it.
    step(29);
    EXPECT_EQ(runner->log.back(), "next");
    step();
    EXPECT_EQ(runner->log.back(), "half");
}

TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZeroRealTimeWaitsDoNot) {
    runner->startRoutine(runner->gameTimer());
    runner->startRoutine(runner->realTimer());
    Time::timeScale(0);
    // Sixty frames are twice what either timed wait needs, so only the frozen game clock can hold
    // "half" back. Waiting for the next frame does not depend on the time scale.
    step(60);
    auto count = [&](const char* what) {
        return std::count(runner->log.begin(), runner->log.end(), what);
    };
    EXPECT_EQ(count("next"), 1);
    EXPECT_EQ(count("real"), 1);
    EXPECT_EQ(count("half"), 0);
    Time::timeScale(1);
    step(30);
    EXPECT_EQ(count("half"), 1);
}

TEST_F(RoutineTest, EndOfFrameWaitResumesAfterLateUpdateOfTheSameFrame) {
    runner->logLate = true;
    runner->startRoutine(runner->endOfFrame());
    step();
    // Comparing the whole log proves the order, and that both words came from a single step.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"late", "end"}));
}

TEST_F(RoutineTest, StoppedByHandleByDeactivationButNotByDisablingTheComponent) {
    RoutineHandle handle = runner->startRoutine(runner->gameTimer());
    runner->stopRoutine(handle);
    step(60);
    EXPECT_EQ(std::count(runner->log.begin(), runner->log.end(), "next"), 0);

    runner->log.clear();
    runner->startRoutine(runner->gameTimer());
    // Disabling the component leaves the routine running, so it still reaches "next". Deactivating
    // the object must end it: the 60 frames that follow would otherwise be enough to log "half".
    runner->enabled(false);
    step();
    ASSERT_FALSE(runner->log.empty());
    EXPECT_EQ(runner->log.back(), "next");
    runner->gameObject().setActive(false);
    step(60);
    EXPECT_EQ(runner->log.back(), "next");
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    runner->self = runner->startRoutine(runner->stopsItself());
    // The first step reaches the stop; the other two would log "never" if the routine could still
    // resume.
    step(3);
    EXPECT_EQ(std::count(runner->log.begin(), runner->log.end(), "after-stop"), 1);
    EXPECT_EQ(std::count(runner->log.begin(), runner->log.end(), "never"), 0);
}

TEST_F(RoutineTest, DestroyingTheObjectFreesItsRoutines) {
    runner->startRoutine(runner->gameTimer());
    world.destroy(runner->gameObject());
    // The runner pointer must not be used from here on, as its object has been destroyed.
    step(60);  // the sanitizer build would report a leaked or resumed frame
}

}  // namespace
