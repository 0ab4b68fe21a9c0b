/*
 * Showing the panel takes its own rectangle as the target, puts it at the reset y and schedules
 * PlayTween, which tweens it to the resting y. SlideOut sends it back to the reset y, starts the
 * optional partner's exit, and lets OnComplete deactivate or destroy the panel when its own tween
 * ends. Each slide looks the target up again through target(), which logs and gives null when
 * there is none.
 */
#include "motion/PanelSlideUpAnim.h"

#include "motion/ScaleSizeAlpha.h"
#include "platform/app/log.h"
#include "platform/loop/time.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

using platform::Ref;
using platform::Tweens;

REGISTER_COMPONENT(PanelSlideUpAnim);

void PanelSlideUpAnim::Reflect(platform::TypeBuilder<PanelSlideUpAnim>& type) {
    type.field("targetTransform", &PanelSlideUpAnim::targetTransform)
        .field("delayToAnimate", &PanelSlideUpAnim::delayToAnimate)
        .field("timeToAnimate", &PanelSlideUpAnim::timeToAnimate)
        .field("tweenType", &PanelSlideUpAnim::tweenType)
        .field("resetPointY", &PanelSlideUpAnim::resetPointY)
        .field("targetPointY", &PanelSlideUpAnim::targetPointY)
        .field("shouldDisable", &PanelSlideUpAnim::shouldDisable)
        .field("shouldDestroy", &PanelSlideUpAnim::shouldDestroy)
        .field("shouldPlayOnPause", &PanelSlideUpAnim::shouldPlayOnPause)
        .field("shouldResetOnLaunch", &PanelSlideUpAnim::shouldResetOnLaunch)
        .field("scaleAnim", &PanelSlideUpAnim::scaleAnim)
        .field("isPausePanel", &PanelSlideUpAnim::isPausePanel)
        .method("PlayTween", &PanelSlideUpAnim::PlayTween)
        .method("SlideOut", &PanelSlideUpAnim::SlideOut)
        .method("OnComplete", &PanelSlideUpAnim::OnComplete);
}

void PanelSlideUpAnim::onEnable() {
    // Has to happen on showing: the delay before PlayTween counts game time, which stands still
    // while the time scale is 0.
    if (isPausePanel) platform::Time::timeScale(1);
    // Overwrites the reflected target on every showing, so a rectangle set in the scene does not
    // last.
    targetTransform = gameObject().getComponent<platform::RectTransform>();
    if (shouldResetOnLaunch) {
        if (platform::RectTransform* rect = target()) {
            platform::Transform& moved = rect->transform();
            const glm::vec3 local = moved.localPosition();
            moved.localPosition({local.x, resetPointY, local.z});
        }
    }
    callLater("PlayTween", delayToAnimate);
}

platform::RectTransform* PanelSlideUpAnim::target() {
    platform::RectTransform* rect = targetTransform.get();
    if (!rect)
        platform::logError(gameObject().name + ": PanelSlideUpAnim.targetTransform is not set");
    return rect;
}

void PanelSlideUpAnim::PlayTween() {
    platform::RectTransform* rect = target();
    if (!rect) return;
    Tweens::moveLocalY(rect->gameObject(), targetPointY, timeToAnimate)
        .ease(tweenType)
        .realTime(shouldPlayOnPause);
}

// The exit retraces the entry: with the defaults the panel rises from -600 to 0 and returns to
// -600.
void PanelSlideUpAnim::SlideOut() {
    if (platform::RectTransform* rect = target()) {
        Ref<PanelSlideUpAnim> self(this);
        Tweens::moveLocalY(rect->gameObject(), resetPointY, timeToAnimate)
            .ease(tweenType)
            .realTime(shouldPlayOnPause)
            .onComplete([self] {
                if (self) self->OnComplete();
            });
    }
    // Runs even when the panel has no rectangle to move. The partner keeps its own timing, and
    // OnComplete does not wait for it.
    if (scaleAnim) scaleAnim->slideOut();
}

// Reached from the slide-out's end or by its reflected name; with both flags off the panel stays
// active where it is.
void PanelSlideUpAnim::OnComplete() {
    if (shouldDisable)
        gameObject().setActive(false);
    else if (shouldDestroy)
        platform::World::current().destroy(gameObject());
}
