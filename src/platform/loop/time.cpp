/*
 * Keeps the frame clock in static state: beginFrame sets the count and deltas, advanceClock adds
 * those deltas to the running times, and setFixedTime picks which step deltaTime reports.
 */
#include "platform/loop/time.h"

#include "platform/app/trace.h"

#include "platform/app/trace.h"

#include <chrono>

namespace platform {

namespace {

// Long frames (a breakpoint, a stall) must not turn into one huge simulation step.
constexpr float kMaxFrameDelta = 1.0f / 3.0f;

std::chrono::steady_clock::time_point runStart = std::chrono::steady_clock::now();

}  // namespace

void Time::timeScale(float value) {
    const float scale = value < 0 ? 0 : value;
    if (scale == timeScale_) return;
    timeScale_ = scale;
    Trace::write("timescale", {{"value", static_cast<double>(scale)}});
}

double Time::realtimeSinceStartup() {
    if (simulatedRealtime_) return unscaledTime_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
}

void Time::beginFrame(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    // Clamped before scaling, so a 0.5 s stall at scale 2 gives 1/3 s real and 2/3 s game time.
    if (realDelta > kMaxFrameDelta) realDelta = kMaxFrameDelta;
    unscaledDelta_ = realDelta;
    frameDelta_ = realDelta * timeScale_;
    delta_ = frameDelta_;
    ++frame_;
}

void Time::advanceClock() {
    unscaledTime_ += unscaledDelta_;
    // Uses frameDelta_ because delta_ may hold the fixed step.
    time_ += frameDelta_;
}

void Time::setFixedTime(bool inFixedStep) {
    delta_ = inFixedStep ? fixedDelta_ : frameDelta_;
}

// The fixed step and the simulated real time setting survive a reset.
void Time::reset() {
    delta_ = unscaledDelta_ = frameDelta_ = 0;
    timeScale_ = 1;
    time_ = unscaledTime_ = 0;
    frame_ = 0;
    runStart = std::chrono::steady_clock::now();
}

}  // namespace platform
