#pragma once

#include <string>

#include "platform/object/component.h"

// The persistent analytics component. The operations the game calls are declared here; they
// send nothing until the analytics service arrives.
class FBManager : public platform::Component {
  public:
    void FBLevelReplayEvent(const std::string& levelNumber) { (void)levelNumber; }
    void FBLevelCompleteEvent(const std::string& levelNumber) { (void)levelNumber; }
    void FBCollectKeyEvent() {}

    static void Reflect(platform::TypeBuilder<FBManager>& type);
};
