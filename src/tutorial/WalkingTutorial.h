#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"

class TutorialManager;

// A trigger zone around the player's start: walking out of it starts tutorial step 3, once.
class WalkingTutorial : public platform::Component {
  public:
    platform::Ref<TutorialManager> tutorial;

    void onTriggerExit(platform::Collider& other) override;

    static void Reflect(platform::TypeBuilder<WalkingTutorial>& type);
};
