#pragma once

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
};
