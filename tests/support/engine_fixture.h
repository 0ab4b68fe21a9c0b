#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/time.h"
#include "platform/object/game_object.h"
#include "platform/scene/world.h"

// A fresh world and clock per test, stepped at a fixed 1/60 s.
class EngineTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    EngineTest() { platform::Time::reset(); }
    ~EngineTest() override { platform::Time::reset(); }

    void step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i)
            world.step(dt);
    }

    // Steps frames until the condition holds; returns the frames taken, or -1 after the limit.
    template <class Condition>
    int stepUntil(Condition done, float limitSeconds) {
        const int limit = static_cast<int>(limitSeconds / kFrame);
        for (int frames = 0; frames <= limit; ++frames) {
            if (done()) return frames;
            step();
        }
        return -1;
    }

    platform::World world;
};

// A component that writes each hook it receives into a shared log as "name:hook".
class Recorder : public platform::Component {
  public:
    static inline std::vector<std::string>* log = nullptr;
    std::string label = "r";

    void onAwake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onFixedUpdate() override { note("fixed"); }
    void onLateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    void Ping() { note("Ping"); }
    void Count(int value) { note("Count" + std::to_string(value)); }

    static void Reflect(platform::TypeBuilder<Recorder>& type) {
        type.field("label", &Recorder::label);
        type.method("Ping", &Recorder::Ping);
        type.method("Count", &Recorder::Count);
    }

  private:
    void note(const std::string& hook) {
        if (log) log->push_back(label + ":" + hook);
    }
};
