#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/tween/ease.h"
#include "platform/ui/rect_transform.h"

// Slides a panel in along local x every time it is shown, and out to the opposite side on demand.
class PanelSlideInAnim : public platform::Component {
  public:
    platform::Ref<platform::RectTransform> targetTransform;
    float delayToAnimate = 0;  // seconds of game time between showing and the slide-in
    float timeToAnimate = 0.5f;
    platform::Ease tweenType = platform::Ease::Spring;
    float resetPointX = -500;  // the slide-out goes to its negation
    float targetPointX = 0;
    bool shouldDisable = false;
    bool shouldDestroy = false;  // only when shouldDisable is off
    bool shouldPlayOnPause = false;
    bool shouldResetOnLaunch = true;
    bool isAttachedWithTarget = true;

    void onEnable() override;

    void PlayTween();
    void SlideOut();
    void OnComplete();
    void Reinitialize();

    static void Reflect(platform::TypeBuilder<PanelSlideInAnim>& type);

  private:
    void useOwnRectIfUnset();
    platform::RectTransform* target();
};
