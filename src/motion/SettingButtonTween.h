#pragma once

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/tween/ease.h"

// Moves a button down to a marker (showing it first) and back up to where it started (hiding it
// there), each after its own delay.
class SettingButtonTween : public platform::Component {
  public:
    platform::Ref<platform::Transform> target;  // the marker the button moves down to
    float timeToTween = 0;
    platform::Ease tweenType = platform::Ease::Linear;    // the move down
    platform::Ease tweenTypeUp = platform::Ease::Linear;  // the move up
    float delay = 0;    // seconds of game time before the move down
    float delayUp = 0;  // seconds of game time before the move up
    // Both moves and their delays on real time: a button that must be in place even when play
    // stops at once (the pause button under a first tutorial card).
    bool realTime = false;

    void onStart() override;

    void GoDown();
    void PlayDown();
    void GoUp();
    void PlayUp();

    static void Reflect(platform::TypeBuilder<SettingButtonTween>& type);

  private:
    glm::vec3 startPosition{0};  // world position when the component starts
};
