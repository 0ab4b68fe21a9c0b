/*
 * Drives named calls on a component and checks when they fire in game time. The fixture points the
 * static Recorder::log at its own vector, then advances one frame and clears it, so tests count
 * only entries from their own frames. Its destructor resets the pointer, because the vector dies
 * with the fixture.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace platform;

namespace {

class DelayedCallTest : public EngineTest {
  protected:
    DelayedCallTest() {
        Recorder::log = &log;
        recorder = world.createObject("A").addComponent<Recorder>();
        recorder->label = "a";
        step();  // past start
        log.clear();
    }
    ~DelayedCallTest() override { Recorder::log = nullptr; }

    int pings() const { return static_cast<int>(std::count(log.begin(), log.end(), "a:Ping")); }

    std::vector<std::string> log;
    Recorder* recorder = nullptr;
};

TEST_F(DelayedCallTest, RunsOnceAfterItsDelayInGameTime) {
    recorder->callLater("Ping", 1.0f);
    EXPECT_TRUE(recorder->isCallPending("Ping"));
    step(59);
    EXPECT_EQ(pings(), 0);
    step();  // 60 frames of 1/60 s: exactly 1.0 s
    EXPECT_EQ(pings(), 1);
    EXPECT_FALSE(recorder->isCallPending("Ping"));
    step(120);
    EXPECT_EQ(pings(), 1);
}

// Both requests name "Ping" and both run, so a second call neither replaces nor merges with the
// first. Nothing runs inside callLater itself.
TEST_F(DelayedCallTest, ZeroAndNegativeDelaysRunInTheNextFrame) {
    recorder->callLater("Ping", 0);
    recorder->callLater("Ping", -3);
    EXPECT_EQ(pings(), 0);
    step();
    EXPECT_EQ(pings(), 2);
}

TEST_F(DelayedCallTest, TimeScaleZeroFreezesCallsButNotUpdates) {
    recorder->callRepeating("Ping", 0, 0.5f);
    step();
    EXPECT_EQ(pings(), 1);
    Time::timeScale(0);
    log.clear();
    step(120);
    EXPECT_EQ(pings(), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:update"), 120);
    Time::timeScale(1);
    // Paused frames add nothing to the wait: the 0.5 s interval still needs 30 scaled frames.
    step(30);
    EXPECT_EQ(pings(), 1);
    step(30);
    EXPECT_EQ(pings(), 2);
}

TEST_F(DelayedCallTest, CancelByNameLeavesOtherCalls) {
    recorder->callRepeating("Ping", 0.1f, 0.1f);
    recorder->callLater("Count", 0.1f);  // int argument defaults to 0
    recorder->cancelCall("Ping");
    EXPECT_FALSE(recorder->isCallPending("Ping"));
    EXPECT_TRUE(recorder->isCallPending("Count"));
    // 12 frames are 0.2 s, past the 0.1 s due time of both calls.
    step(12);
    EXPECT_EQ(pings(), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:Count0"), 1);
}

TEST_F(DelayedCallTest, UnknownOperationIsRefusedAndDestroyedOwnerIsSkipped) {
    recorder->callLater("NoSuchThing", 0);
    EXPECT_FALSE(recorder->isCallPending("NoSuchThing"));
    recorder->callLater("Ping", 0.1f);
    // The owner goes before the call is due at 0.1 s.
    world.destroy(recorder->gameObject());
    step(20);
    EXPECT_EQ(pings(), 0);
}

}  // namespace
