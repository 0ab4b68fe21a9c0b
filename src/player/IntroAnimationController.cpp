/*
 * Raises one event when the component starts and the other on each EndIntro call; it keeps no
 * state, so a repeated call raises the end event again.
 */
#include "player/IntroAnimationController.h"

REGISTER_COMPONENT(IntroAnimationController);

void IntroAnimationController::Reflect(platform::TypeBuilder<IntroAnimationController>& type) {
    type.field("OnIntroStarted", &IntroAnimationController::OnIntroStarted)
        .field("OnIntroEnded", &IntroAnimationController::OnIntroEnded)
        .method("EndIntro", &IntroAnimationController::EndIntro);
}

void IntroAnimationController::onStart() {
    OnIntroStarted.Invoke();
}

void IntroAnimationController::EndIntro() {
    OnIntroEnded.Invoke();
}
