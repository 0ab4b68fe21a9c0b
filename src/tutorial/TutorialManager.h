#pragma once

#include "platform/object/component.h"

// The level's tutorial sequencer. Only what the player reaches so far; the steps arrive later.
class TutorialManager : public platform::Component {
  public:
    void StartTutorialStep(int stepindex) { (void)stepindex; }

    static void Reflect(platform::TypeBuilder<TutorialManager>& type);
};
