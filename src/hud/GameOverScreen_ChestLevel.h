#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/ui/text.h"

// The end screen of the bonus scene: coin total, three fresh keys through the rewarded-ad button
// while closed toilets remain, and the way back to the levels. Play pauses while it is shown.
class GameOverScreen_ChestLevel : public platform::Component {
  public:
    platform::Ref<platform::Text> CollectedCoins;
    platform::Ref<platform::GameObject> RV_Button;

    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    void OnRVPressed();
    void OnNextLevel();

    static void Reflect(platform::TypeBuilder<GameOverScreen_ChestLevel>& type);
};
