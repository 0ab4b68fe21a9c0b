/*
 * Looks up tutorial steps by index and passes start and stop requests to them, with itself as the
 * owner of their delayed calls. Every lookup goes through stepAt, which turns a bad index into a
 * logged error and a null result.
 */
#include "tutorial/TutorialManager.h"

#include <string>

#include "platform/app/log.h"
#include "platform/object/game_object.h"

REGISTER_COMPONENT(TutorialManager);

void TutorialManager::Reflect(platform::TypeBuilder<TutorialManager>& type) {
    type.field("steps", &TutorialManager::steps)
        .method("StartTutorialStep", &TutorialManager::StartTutorialStep)
        .method("StopTutorialStep", &TutorialManager::StopTutorialStep);
}

void TutorialManager::onStart() {
    // With an empty list this logs an error for step 0 and starts nothing.
    if (TutorialStep* first = stepAt(0)) first->StartStep(*this);
}

void TutorialManager::StartTutorialStep(int stepindex) {
    platform::logLine("StartTutorialStep " + std::to_string(stepindex));
    if (TutorialStep* step = stepAt(stepindex)) step->StartStep(*this);
}

void TutorialManager::StopTutorialStep(int stepindex) {
    platform::logLine("StopTutorialStep " + std::to_string(stepindex));
    if (TutorialStep* step = stepAt(stepindex)) step->StopStep(*this);
}

TutorialStep* TutorialManager::stepAt(int stepindex) {
    // The size is cast to int to keep the comparison signed. The pointer leads into the vector, so
    // it holds only until the list reallocates.
    if (stepindex >= 0 && stepindex < static_cast<int>(steps.size())) return &steps[stepindex];
    platform::logError(gameObject().name + ": TutorialManager.steps has no step " +
                       std::to_string(stepindex) + " (" + std::to_string(steps.size()) + " steps)");
    return nullptr;
}
