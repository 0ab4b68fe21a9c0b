/*
 * Showing the panel puts its target at the reset x and schedules PlayTween, which tweens it to the
 * resting x. SlideOut is a separate call that tweens the same target away and ends in OnComplete,
 * which deactivates or destroys the component's own object. The target may be another object's
 * rectangle, so what moves and what is hidden can differ.
 */
#include "motion/PanelSlideInAnim.h"

#include "platform/app/log.h"
#include "platform/math/number_format.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

using platform::Ref;
using platform::Tweens;

REGISTER_COMPONENT(PanelSlideInAnim);

void PanelSlideInAnim::Reflect(platform::TypeBuilder<PanelSlideInAnim>& type) {
    type.field("targetTransform", &PanelSlideInAnim::targetTransform)
        .field("delayToAnimate", &PanelSlideInAnim::delayToAnimate)
        .field("timeToAnimate", &PanelSlideInAnim::timeToAnimate)
        .field("tweenType", &PanelSlideInAnim::tweenType)
        .field("resetPointX", &PanelSlideInAnim::resetPointX)
        .field("targetPointX", &PanelSlideInAnim::targetPointX)
        .field("shouldDisable", &PanelSlideInAnim::shouldDisable)
        .field("shouldDestroy", &PanelSlideInAnim::shouldDestroy)
        .field("shouldPlayOnPause", &PanelSlideInAnim::shouldPlayOnPause)
        .field("shouldResetOnLaunch", &PanelSlideInAnim::shouldResetOnLaunch)
        .field("isAttachedWithTarget", &PanelSlideInAnim::isAttachedWithTarget)
        .method("PlayTween", &PanelSlideInAnim::PlayTween)
        .method("SlideOut", &PanelSlideInAnim::SlideOut)
        .method("OnComplete", &PanelSlideInAnim::OnComplete)
        .method("Reinitialize", &PanelSlideInAnim::Reinitialize);
}

void PanelSlideInAnim::onEnable() {
    platform::logLine(platform::formatShortest(transform().position().x));
    // Filled in here rather than at start: the first showing comes first and already resets.
    useOwnRectIfUnset();
    // Replaces x alone and keeps y and z. With the flag off, the slide starts from wherever the
    // target already stands.
    if (shouldResetOnLaunch) {
        if (platform::RectTransform* rect = target()) {
            platform::Transform& moved = rect->transform();
            const glm::vec3 local = moved.localPosition();
            moved.localPosition({resetPointX, local.y, local.z});
        }
    }
    // The call is scheduled by name, so this string has to change along with the method's name.
    callLater("PlayTween", delayToAnimate);
}

void PanelSlideInAnim::useOwnRectIfUnset() {
    if (isAttachedWithTarget && !targetTransform)
        targetTransform = gameObject().getComponent<platform::RectTransform>();
}

platform::RectTransform* PanelSlideInAnim::target() {
    platform::RectTransform* rect = targetTransform.get();
    if (!rect)
        platform::logError(gameObject().name + ": PanelSlideInAnim.targetTransform is not set");
    return rect;
}

void PanelSlideInAnim::PlayTween() {
    platform::RectTransform* rect = target();
    if (!rect) return;
    Tweens::moveLocalX(rect->gameObject(), targetPointX, timeToAnimate)
        .ease(tweenType)
        .realTime(shouldPlayOnPause);
}

// With the default reset of -500 the panel enters from -500 to 0 and leaves from 0 to 500, so it
// keeps moving in one direction.
void PanelSlideInAnim::SlideOut() {
    platform::RectTransform* rect = target();
    if (!rect) return;
    // The tween can end after this component is gone, so the callback holds a Ref and tests it
    // before calling.
    Ref<PanelSlideInAnim> self(this);
    Tweens::moveLocalX(rect->gameObject(), -resetPointX, timeToAnimate)
        .ease(tweenType)
        .realTime(shouldPlayOnPause)
        .onComplete([self] {
            if (self) self->OnComplete();
        });
}

// Disabling wins when both flags are on; with both off the panel stays active at its exit
// position.
void PanelSlideInAnim::OnComplete() {
    if (shouldDisable)
        gameObject().setActive(false);
    else if (shouldDestroy)
        platform::World::current().destroy(gameObject());
}

void PanelSlideInAnim::Reinitialize() {
    // Matches the text anywhere in the name, so "Tut_Panel (2)" qualifies too; an object with any
    // other name is left untouched.
    if (gameObject().name.find("Tut_Panel") == std::string::npos) return;
    platform::logLine("GOTTTTTTTTT");
    Tweens::cancelAll(gameObject());
    gameObject().setActive(false);
}
