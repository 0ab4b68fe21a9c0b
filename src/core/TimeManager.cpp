/*
 * Registers the timer's settings for reflection and resets secondsPassed at the start; nothing
 * here advances it, as onFixedUpdate and StartTimer are empty.
 */
#include "core/TimeManager.h"

REGISTER_COMPONENT(TimeManager);

void TimeManager::Reflect(platform::TypeBuilder<TimeManager>& type) {
    type.field("TotalTime", &TimeManager::TotalTime)
        .field("LessTimeThreshold", &TimeManager::LessTimeThreshold)
        .field("AS", &TimeManager::AS)
        .field("timerStarted", &TimeManager::timerStarted)
        .method("StartTimer", &TimeManager::StartTimer);
}

void TimeManager::onStart() {
    secondsPassed = 0;
}
