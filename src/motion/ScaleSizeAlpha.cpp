/*
 * Enabling schedules MakeTweenHappen and setReady with the same delay. The first picks the target,
 * starts the scale-up and sets the fade's starting alpha; the second lets onFixedUpdate step that
 * alpha. When the scale-up ends, onPoppedUp chooses what follows: pulsing through playTween,
 * hiding, destroying or the exit in slideOut. Scaling runs on tweens and fading on fixed steps, so
 * the two keep separate time and share just the flags.
 */
#include "motion/ScaleSizeAlpha.h"

#include "platform/app/log.h"
#include "platform/loop/time.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

using platform::Ref;
using platform::Tweens;

REGISTER_COMPONENT(ScaleSizeAlpha);

void ScaleSizeAlpha::Reflect(platform::TypeBuilder<ScaleSizeAlpha>& type) {
    type.field("targetTransform", &ScaleSizeAlpha::targetTransform)
        .field("isAttachedWithTarget", &ScaleSizeAlpha::isAttachedWithTarget)
        .field("scaleVectorUp", &ScaleSizeAlpha::scaleVectorUp)
        .field("scaleVectorDown", &ScaleSizeAlpha::scaleVectorDown)
        .field("timeToScale", &ScaleSizeAlpha::timeToScale)
        .field("shouldReset", &ScaleSizeAlpha::shouldReset)
        .field("shouldRepeat", &ScaleSizeAlpha::shouldRepeat)
        .field("playOnPause", &ScaleSizeAlpha::playOnPause)
        .field("shouldDisable", &ScaleSizeAlpha::shouldDisable)
        .field("shoulDestroy", &ScaleSizeAlpha::shoulDestroy)
        .field("shouldGoScaleDown", &ScaleSizeAlpha::shouldGoScaleDown)
        .field("tweenType", &ScaleSizeAlpha::tweenType)
        .field("tweenDownType", &ScaleSizeAlpha::tweenDownType)
        .field("timeToStay", &ScaleSizeAlpha::timeToStay)
        .field("shouldChangeAPlha", &ScaleSizeAlpha::shouldChangeAPlha)
        .field("shouldIncrease", &ScaleSizeAlpha::shouldIncrease)
        .field("sprite", &ScaleSizeAlpha::sprite)
        .field("delay", &ScaleSizeAlpha::delay)
        .field("isPausePanel", &ScaleSizeAlpha::isPausePanel)
        .method("MakeTweenHappen", &ScaleSizeAlpha::MakeTweenHappen)
        .method("setReady", &ScaleSizeAlpha::setReady)
        .method("playTween", &ScaleSizeAlpha::playTween)
        .method("slideOut", &ScaleSizeAlpha::slideOut);
}

void ScaleSizeAlpha::onEnable() {
    // Game time must run again before the two calls below are scheduled, since their delay counts
    // game time.
    if (isPausePanel) platform::Time::timeScale(1);
    // Holds onFixedUpdate back until the delay is over, so the colour kept from an earlier showing
    // is not written to the sprite.
    isReady = false;
    if (shouldReset) transform().localScale(scaleVectorDown);
    callLater("MakeTweenHappen", delay);
    callLater("setReady", delay);
}

platform::GameObject* ScaleSizeAlpha::target() {
    if (!targetTransform) {
        platform::logError(gameObject().name + ": ScaleSizeAlpha.targetTransform is not set");
        return nullptr;
    }
    return &targetTransform->gameObject();
}

void ScaleSizeAlpha::MakeTweenHappen() {
    // Must come before playTween, which scales whatever targetTransform refers to at that moment.
    if (isAttachedWithTarget)
        targetTransform = gameObject().getComponent<platform::RectTransform>();
    playTween();
    if (!shouldChangeAPlha) return;
    if (!sprite) {
        platform::logError(gameObject().name + ": ScaleSizeAlpha.sprite is not set");
        return;
    }
    newColor = sprite->colour;
    // A fade in starts at alpha 0 and a fade out at 1; red, green and blue are taken from the
    // sprite as it is now.
    newColor.a = shouldIncrease ? 0.0f : 1.0f;
    sprite->colour = newColor;
}

void ScaleSizeAlpha::setReady() {
    isReady = true;
}

void ScaleSizeAlpha::playTween() {
    platform::GameObject* scaled = target();
    if (!scaled) return;
    Ref<ScaleSizeAlpha> self(this);
    Tweens::scale(*scaled, scaleVectorUp, timeToScale)
        .ease(tweenType)
        .realTime(playOnPause)
        .onComplete([self] {
            if (self) self->onPoppedUp();
        });
}

void ScaleSizeAlpha::onPoppedUp() {
    // Once time is frozen, a pulse or exit started below moves on only if playOnPause puts its
    // tweens on real time.
    if (isPausePanel) platform::Time::timeScale(0);
    if (shouldRepeat) {
        if (platform::GameObject* scaled = target()) {
            Ref<ScaleSizeAlpha> self(this);
            Tweens::scale(*scaled, scaleVectorDown, timeToScale)
                .realTime(playOnPause)
                .onComplete([self] {
                    if (self) self->playTween();
                });
        }
    }
    if (shouldDisable) gameObject().setActive(false);
    if (shoulDestroy) platform::World::current().destroy(gameObject());
    if (shouldGoScaleDown) slideOut();
}

// Usable from outside as well as after the pop-up; PanelSlideUpAnim calls it for its partner.
void ScaleSizeAlpha::slideOut() {
    // Turns the fade around, so alpha falls from its present value. The fade starts with the next
    // fixed step, while the shrink first waits timeToStay.
    shouldIncrease = false;
    platform::GameObject* scaled = target();
    if (!scaled) return;
    Ref<ScaleSizeAlpha> self(this);
    Tweens::scale(*scaled, scaleVectorDown, timeToScale)
        .ease(tweenDownType)
        .delay(timeToStay)
        .realTime(playOnPause)
        .onComplete([self] {
            // Hides the component's own object, even when the scaled target is a different one.
            if (self) self->gameObject().setActive(false);
        });
}

// The fade moves by a set amount per fixed step, whatever timeToScale says. Fading in from 0 adds
// 0.05 until alpha reaches about 0.9, some 18 steps. Fading out from 1 takes 0.07 a step, so 14
// steps leave 0.02 and the next one ends it.
void ScaleSizeAlpha::onFixedUpdate() {
    if (!isReady || !shouldChangeAPlha || !sprite) return;
    const float current = sprite->colour.a;
    if (shouldIncrease) {
        if (current < 0.9f) newColor.a += 0.05f;
    } else if (current > 0) {
        newColor.a -= 0.07f;
    }
    // Writes the whole colour, so a tint given to the sprite during the fade is replaced by the
    // one captured at the pop-up.
    sprite->colour = newColor;
}
