#pragma once

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/tween/ease.h"

// Scales its object up once shortly after it is enabled, or pulses it up and down without end.
class ScaleRepeate : public platform::Component {
  public:
    glm::vec3 scaleVectorUp{0};
    glm::vec3 scaleVectorDown{0};
    float timeToScale = 0.5f;  // seconds per tween
    float delay = 0;           // seconds of game time from enable to the first scale-up
    bool shouldRepeat = false;
    bool shouldDisable = false;  // deactivate once scaled up
    platform::Ease tweenType = platform::Ease::Linear;

    void onEnable() override;
    void onDisable() override;

    void playAnimation();

    static void Reflect(platform::TypeBuilder<ScaleRepeate>& type);

  private:
    void onScaledUp();
};
