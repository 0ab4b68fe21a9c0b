#pragma once

namespace platform {

// The frame clock. Game time is real time times the time scale; the loop advances it.
class Time {
  public:
    static float deltaTime() { return delta_; }                  // seconds of game time
    static float unscaledDeltaTime() { return unscaledDelta_; }  // seconds of real time
    static float fixedDeltaTime() { return fixedDelta_; }        // seconds of game time
    static float timeScale() { return timeScale_; }
    static void timeScale(float value);
    static double time() { return time_; }                  // game seconds since the run began
    static double unscaledTime() { return unscaledTime_; }  // real seconds since the run began
    static long long frameCount() { return frame_; }
    // Real seconds since the process started the run, as the trace reports it.
    static double realtimeSinceStartup();

    // Driven by the frame loop only: a frame begins (count and deltas), then its clock moves.
    static void beginFrame(float realDelta);
    static void advanceClock();
    static void reset();
    static void setFixedTime(bool inFixedStep);
    // Headless runs report their simulated real time, so their traces repeat exactly.
    static void simulatedRealtime(bool value) { simulatedRealtime_ = value; }

  private:
    static inline float delta_ = 0;
    static inline float unscaledDelta_ = 0;
    static inline float fixedDelta_ = 0.02f;
    static inline float timeScale_ = 1;
    static inline float frameDelta_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline long long frame_ = 0;
    static inline bool simulatedRealtime_ = false;
};

}  // namespace platform
