#pragma once

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/tween/ease.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

// Pops an element up shortly after it is enabled, optionally fading an image, pulsing, or
// staying a while and shrinking away. A pause-screen element resumes game time when shown and
// freezes it once popped up.
class ScaleSizeAlpha : public platform::Component {
  public:
    platform::Ref<platform::RectTransform> targetTransform;
    bool isAttachedWithTarget = false;  // the own rectangle becomes the target at the pop-up
    glm::vec3 scaleVectorUp{0};
    glm::vec3 scaleVectorDown{0};  // start, pulse-down and exit scale
    float timeToScale = 0.5f;      // seconds, every scale tween
    bool shouldReset = false;      // enabling sets the own scale to scaleVectorDown
    bool shouldRepeat = false;     // pulse without end after the pop-up
    bool playOnPause = false;      // scale tweens on real time
    bool shouldDisable = false;
    bool shoulDestroy = false;
    bool shouldGoScaleDown = false;  // exit once popped up
    platform::Ease tweenType = platform::Ease::Linear;
    platform::Ease tweenDownType = platform::Ease::Linear;
    float timeToStay = 3;  // seconds before the exit starts moving
    bool shouldChangeAPlha = false;
    bool shouldIncrease = false;  // fade in; off fades out
    platform::Ref<platform::Image> sprite;
    float delay = 0.1f;  // seconds of game time from enable to the pop-up
    bool isPausePanel = false;

    void onEnable() override;
    void onFixedUpdate() override;

    void MakeTweenHappen();
    void setReady();
    void playTween();
    void slideOut();

    static void Reflect(platform::TypeBuilder<ScaleSizeAlpha>& type);

  private:
    void onPoppedUp();
    platform::GameObject* target();

    glm::vec4 newColor{0};
    bool isReady = false;
};
