#pragma once

#include "platform/audio/audio_source.h"
#include "platform/object/component.h"
#include "platform/object/event.h"
#include "platform/object/ref.h"

// The level's timer. Levels have no time limit: it holds the settings and flags other
// components read, and the time-up event the game manager listens to.
class TimeManager : public platform::Component {
  public:
    float TotalTime = 0;
    float secondsPassed = 0;
    float LessTimeThreshold = 0;
    platform::Ref<platform::AudioSource> AS;  // source of the low-time sound; unused
    static inline platform::Event<> OnTimeUp;
    bool timeOver = false;
    bool isPlayingLessTimeSFX = false;
    bool timerStarted = false;

    void onStart() override;
    void onFixedUpdate() override {}
    void StartTimer() {}

    static void Reflect(platform::TypeBuilder<TimeManager>& type);
};
