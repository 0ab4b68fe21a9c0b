#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/tween/ease.h"
#include "platform/ui/rect_transform.h"

class ScaleSizeAlpha;

// Slides its own panel in along local y every time it is shown, and back down on demand, taking
// an optional scale-and-fade partner along with the exit.
class PanelSlideUpAnim : public platform::Component {
  public:
    platform::Ref<platform::RectTransform> targetTransform;  // set to the own rectangle when shown
    float delayToAnimate = 0;  // seconds of game time between showing and the slide-in
    float timeToAnimate = 0.5f;
    platform::Ease tweenType = platform::Ease::Spring;
    float resetPointY = -600;  // where it jumps to when shown and where the slide-out ends
    float targetPointY = 0;
    bool shouldDisable = false;
    bool shouldDestroy = false;  // only when shouldDisable is off
    bool shouldPlayOnPause = false;
    bool shouldResetOnLaunch = true;
    platform::Ref<ScaleSizeAlpha> scaleAnim;
    bool isPausePanel = false;  // showing it resumes game time

    void onEnable() override;

    void PlayTween();
    void SlideOut();
    void OnComplete();

    static void Reflect(platform::TypeBuilder<PanelSlideUpAnim>& type);

  private:
    platform::RectTransform* target();
};
