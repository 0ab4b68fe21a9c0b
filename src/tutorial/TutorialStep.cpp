/*
 * Carries out a tutorial step's start and stop requests. Each request sets its flag at once and
 * hands the visible work to a delayed call on the manager's object. The start's call switches the
 * listed objects, freezes time if the step pauses and raises OnStepStarted; the stop's call lifts
 * that freeze and raises OnStepEnded, but leaves the listed objects as they are.
 */
#include "tutorial/TutorialStep.h"

#include "core/GameManager.h"
#include "platform/app/log.h"
#include "platform/loop/time.h"
#include "platform/object/game_object.h"
#include "platform/tween/tween.h"
#include "tutorial/TutorialManager.h"

void TutorialStep::Reflect(platform::TypeBuilder<TutorialStep>& type) {
    type.field("StepName", &TutorialStep::StepName)
        .field("ShouldPause", &TutorialStep::ShouldPause)
        .field("objecctsToTurnOn", &TutorialStep::objecctsToTurnOn)
        .field("objecctsToTurnOff", &TutorialStep::objecctsToTurnOff)
        .field("OnStepStarted", &TutorialStep::OnStepStarted)
        .field("OnStepEnded", &TutorialStep::OnStepEnded)
        .field("delayInStarting", &TutorialStep::delayInStarting)
        .field("delayInStopping", &TutorialStep::delayInStopping);
}

namespace {

// An unset entry is logged and skipped, so the entries after it are still switched; manager, step
// and field serve only the message.
void setAllActive(const std::vector<platform::Ref<platform::GameObject>>& objects, bool active,
                  const TutorialManager& manager, const TutorialStep& step, const char* field) {
    for (const auto& object : objects) {
        if (object)
            object->setActive(active);
        else
            platform::logError(manager.gameObject().name + ": TutorialManager.steps \"" +
                               step.StepName + "\" " + field + " has an unset object");
    }
}

void setPausedForTutorial(bool paused) {
    if (GameManager::instance) GameManager::instance->PausedForTutorial = paused;
}

}  // namespace

// The flags are tested here and not in the callback: a second request during the delay finds
// stepStarted already set and schedules nothing.
void TutorialStep::StartStep(TutorialManager& manager) {
    if (markAsCompleted || stepStarted) return;
    stepStarted = true;
    // The callback checks this reference before it touches the step, whose storage belongs to the
    // manager's list.
    const platform::Ref<TutorialManager> owner = &manager;
    platform::Tweens::delayedCall(manager.gameObject(), delayInStarting, [this, owner] {
        if (!owner) return;
        setAllActive(objecctsToTurnOn, true, *owner, *this, "objecctsToTurnOn");
        setAllActive(objecctsToTurnOff, false, *owner, *this, "objecctsToTurnOff");
        if (ShouldPause) {
            platform::Time::timeScale(0);
            setPausedForTutorial(true);
        }
        OnStepStarted.Invoke();
    }).realTime();
}

void TutorialStep::StopStep(TutorialManager& manager) {
    markAsCompleted = true;
    const platform::Ref<TutorialManager> owner = &manager;
    platform::Tweens::delayedCall(manager.gameObject(), delayInStopping, [this, owner] {
        if (!owner) return;
        if (ShouldPause) {
            setPausedForTutorial(false);
            platform::Time::timeScale(1.0f);
        }
        OnStepEnded.Invoke();
    }).realTime();
}
