/*
 * Starts the social SDK when the component awakes, stops game time while the SDK's screens cover
 * the game, and forwards level and key events to it. The SDK answers through two callbacks, one
 * for the end of its start and one for hiding and showing the game. The event methods use no state
 * of the component and go straight to the backend.
 */
#include "services/FBManager.h"

#include "platform/app/log.h"
#include "platform/loop/time.h"
#include "platform/object/ref.h"
#include "platform/services/social_analytics.h"

using platform::SocialAnalytics;

REGISTER_COMPONENT(FBManager);

void FBManager::Reflect(platform::TypeBuilder<FBManager>& type) {
    type.method("InitCallback", &FBManager::InitCallback)
        .method("OnHideGame", &FBManager::OnHideGame)
        .method("FBLevelReplayEvent", &FBManager::FBLevelReplayEvent)
        .method("FBLevelCompleteEvent", &FBManager::FBLevelCompleteEvent)
        .method("FBCollectKeyEvent", &FBManager::FBCollectKeyEvent);
}

void FBManager::onAwake() {
    platform::SocialAnalyticsBackend& sdk = SocialAnalytics::backend();
    // An SDK that is already running is not started again; only the activation is reported.
    if (sdk.isInitialized()) {
        sdk.activateApp();
        return;
    }
    // The SDK may answer after this component is gone.
    const platform::Ref<FBManager> self = this;
    sdk.initialize(
        [self] {
            if (self) self->InitCallback();
        },
        [self](bool isGameShown) {
            if (self) self->OnHideGame(isGameShown);
        });
}

void FBManager::InitCallback() {
    platform::SocialAnalyticsBackend& sdk = SocialAnalytics::backend();
    // The callback tells that the start has finished, not that it worked, so the state is asked
    // again.
    if (sdk.isInitialized()) {
        sdk.activateApp();
        return;
    }
    platform::logLine("Failed to Initialize the Facebook SDK");
}

// With a scale of 1, the first cover stores 1 and sets 0. Storing again at a second cover would
// save that 0 and leave the game frozen after the return.
void FBManager::OnHideGame(bool isGameShown) {
    if (!isGameShown) {
        // A second cover keeps the scale from before the first.
        if (!timeScaleWhenHidden) timeScaleWhenHidden = platform::Time::timeScale();
        platform::Time::timeScale(0);
        return;
    }
    // A show without an earlier hide has nothing to restore, and reading the empty optional would
    // be undefined.
    if (!timeScaleWhenHidden) return;
    platform::Time::timeScale(*timeScaleWhenHidden);
    timeScaleWhenHidden.reset();
}

void FBManager::FBLevelReplayEvent(const std::string& levelNumber) {
    platform::logLine("FB:-> FBLevelReplayEvent: " + levelNumber);
    SocialAnalytics::backend().logAppEvent("Level Replay", std::nullopt,
                                           {{"LevelNumber", levelNumber}});
}

void FBManager::FBLevelCompleteEvent(const std::string& levelNumber) {
    platform::logLine("FB:-> FBLevelCompleteEvent " + levelNumber);
    SocialAnalytics::backend().logAppEvent("Level Achieved", std::nullopt,
                                           {{"LevelNumber", levelNumber}});
}

void FBManager::FBCollectKeyEvent() {
    platform::logLine("FB:->  FBCollectKeyEvent");
    // Each key counts with the value 1, so the values add up to the number of keys; the level
    // events carry a parameter instead.
    SocialAnalytics::backend().logAppEvent("Key Collected", 1.0f, {});
}
