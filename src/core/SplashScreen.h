#pragma once

#include "platform/object/component.h"

// The launch scene: clears the keys (their count and the levels they were found in) and moves
// on to the first level one second later.
class SplashScreen : public platform::Component {
  public:
    void onStart() override;
    void LoadNextScene();

    static void Reflect(platform::TypeBuilder<SplashScreen>& type);
};
