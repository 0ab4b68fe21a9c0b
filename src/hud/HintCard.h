#pragma once

#include <string>

#include "platform/object/component.h"
#include "platform/object/ref.h"

// A short hint a player sees once ever, the first time they reach the scene that holds it: the
// card comes up over play (which goes on beneath it) after showAfter seconds and goes after
// showFor. Whether it has been seen is stored under its hintName.
class HintCard : public platform::Component {
  public:
    std::string hintName;
    platform::Ref<platform::GameObject> card;
    float showAfter = 1;  // game time from the scene's start
    float showFor = 5;    // game time on screen

    void onStart() override;

    void Show();
    void Hide();

    static void Reflect(platform::TypeBuilder<HintCard>& type);
};
