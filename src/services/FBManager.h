#pragma once

#include <optional>
#include <string>

#include "platform/object/component.h"

// The persistent analytics component: starts the social SDK, reports app activation and sends
// the level and key events.
class FBManager : public platform::Component {
  public:
    void onAwake() override;

    void InitCallback();
    void OnHideGame(bool isGameShown);
    void FBLevelReplayEvent(const std::string& levelNumber);
    void FBLevelCompleteEvent(const std::string& levelNumber);
    void FBCollectKeyEvent();

    static void Reflect(platform::TypeBuilder<FBManager>& type);

  private:
    // The time scale in force when the SDK's screens covered the game; restored when they go, so
    // that a pause panel or a tutorial card under them stays paused.
    std::optional<float> timeScaleWhenHidden;
};
