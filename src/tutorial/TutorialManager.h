#pragma once

#include <vector>

#include "platform/object/component.h"
#include "tutorial/TutorialStep.h"

// The level's tutorial sequencer: steps addressed by their index in the list. Step 0 starts
// with the manager; the others are started and stopped by the level's events and by the player.
class TutorialManager : public platform::Component {
  public:
    std::vector<TutorialStep> steps;

    void onStart() override;

    // Logs the request; an index outside the list is logged as an error and ignored.
    void StartTutorialStep(int stepindex);
    void StopTutorialStep(int stepindex);

    static void Reflect(platform::TypeBuilder<TutorialManager>& type);

  private:
    TutorialStep* stepAt(int stepindex);
};
