#pragma once

#include "platform/object/component.h"
#include "platform/object/scene_event.h"

// Turns the start and end of a level intro into two events bound in the level.
class IntroAnimationController : public platform::Component {
  public:
    platform::SceneEvent OnIntroStarted;
    platform::SceneEvent OnIntroEnded;

    void onStart() override;
    // Also reached by the "EndIntro" message the intro animation sends up its parents.
    void EndIntro();

    static void Reflect(platform::TypeBuilder<IntroAnimationController>& type);
};
