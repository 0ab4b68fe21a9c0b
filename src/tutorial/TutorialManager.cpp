#include "tutorial/TutorialManager.h"

REGISTER_COMPONENT(TutorialManager);

void TutorialManager::Reflect(platform::TypeBuilder<TutorialManager>& type) {
    type.method("StartTutorialStep", &TutorialManager::StartTutorialStep);
}
