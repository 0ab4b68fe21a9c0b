#pragma once

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/tween/ease.h"

// Each time its text is shown: grows it, shakes it (with an optional heavy haptic pulse when the
// player allows vibration), waits, shrinks it and hides it.
class TextScaleAnimation : public platform::Component {
  public:
    glm::vec3 SizeUp{0};
    glm::vec3 SizeDown{0};
    glm::vec3 SizeShake{0};
    platform::Ease tweenSizeType = platform::Ease::Linear;
    platform::Ease tweenShakeType = platform::Ease::Linear;
    float speed = 0;                 // seconds per tween; the shrink takes a third of it
    float delayForScaleDown = 0.2f;  // seconds between the shake and the shrink
    bool hasHeptic = false;

    void onEnable() override;
    void onDisable() override;

    void PlayAnimation();

    static void Reflect(platform::TypeBuilder<TextScaleAnimation>& type);

  private:
    void onGrown();
    void onShaken();
};
