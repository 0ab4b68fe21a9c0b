#pragma once

#include <string>
#include <vector>

#include "platform/object/ref.h"
#include "platform/object/scene_event.h"

class TutorialManager;

// One step of a tutorial: shows and hides hint objects, freezes or resumes game time and fires
// its events, each after a delay in real time so that it runs while the game is frozen. Only a
// step that pauses touches game time (its start freezes it, its stop resumes it): a hint that
// comes up while a card or the pause panel holds the game must not set it running underneath.
struct TutorialStep {
    std::string StepName;
    bool ShouldPause = false;
    std::vector<platform::Ref<platform::GameObject>> objecctsToTurnOn;
    std::vector<platform::Ref<platform::GameObject>> objecctsToTurnOff;
    platform::SceneEvent OnStepStarted;
    platform::SceneEvent OnStepEnded;
    float delayInStarting = 0;  // seconds of real time
    float delayInStopping = 0;  // seconds of real time

    bool markAsCompleted = false;  // set by a stop request; a completed step never starts
    bool stepStarted = false;      // set by a start request; a step starts at most once

    // The manager owns the delayed callbacks, so they end with its object. The step must stay
    // where it is in the manager's list until they have run.
    void StartStep(TutorialManager& manager);
    void StopStep(TutorialManager& manager);

    static void Reflect(platform::TypeBuilder<TutorialStep>& type);
};
