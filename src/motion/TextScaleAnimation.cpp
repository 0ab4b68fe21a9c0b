/*
 * A chain of tweens, each started by the end of the one before: PlayAnimation grows the text,
 * onGrown gives the haptic pulse and shakes it, and onShaken shrinks it and deactivates the
 * object. Being enabled again restarts the chain, and being disabled cancels it at whatever stage
 * it has reached.
 */
#include "motion/TextScaleAnimation.h"

#include "core/PreferenceManager.h"
#include "platform/services/haptics.h"
#include "platform/tween/tween.h"

using platform::Ref;
using platform::Tweens;

REGISTER_COMPONENT(TextScaleAnimation);

void TextScaleAnimation::Reflect(platform::TypeBuilder<TextScaleAnimation>& type) {
    type.field("SizeUp", &TextScaleAnimation::SizeUp)
        .field("SizeDown", &TextScaleAnimation::SizeDown)
        .field("SizeShake", &TextScaleAnimation::SizeShake)
        .field("tweenSizeType", &TextScaleAnimation::tweenSizeType)
        .field("tweenShakeType", &TextScaleAnimation::tweenShakeType)
        .field("speed", &TextScaleAnimation::speed)
        .field("delayForScaleDown", &TextScaleAnimation::delayForScaleDown)
        .field("hasHeptic", &TextScaleAnimation::hasHeptic)
        .method("PlayAnimation", &TextScaleAnimation::PlayAnimation);
}

void TextScaleAnimation::onEnable() {
    // Gives every showing the same starting size, even if the last one was cut off midway.
    transform().localScale(SizeDown);
    PlayAnimation();
}

void TextScaleAnimation::onDisable() {
    Tweens::cancelAll(gameObject());
}

void TextScaleAnimation::PlayAnimation() {
    Ref<TextScaleAnimation> self(this);
    Tweens::scale(gameObject(), SizeUp, speed).ease(tweenSizeType).onComplete([self] {
        if (self) self->onGrown();
    });
}

void TextScaleAnimation::onGrown() {
    // Tested before the reduced-motion branch, so a player with reduced motion still gets the
    // pulse.
    if (hasHeptic && PreferenceManager::CanVibrate() == 1)
        platform::Haptics::backend().pulse(platform::HapticStrength::Heavy);
    // A player who asked for less motion gets the grow and the shrink without the shake.
    if (PreferenceManager::ReducedMotion() == 1) {
        // Calls the next stage directly, since there is no shake tween whose end would do it.
        onShaken();
        return;
    }
    Ref<TextScaleAnimation> self(this);
    Tweens::scale(gameObject(), SizeShake, speed).ease(tweenShakeType).repeat(2).onComplete([self] {
        if (self) self->onShaken();
    });
}

void TextScaleAnimation::onShaken() {
    Ref<TextScaleAnimation> self(this);
    // With speed at 0.6 the growth takes 0.6 seconds, then after the default wait of 0.2 the
    // shrink takes 0.2.
    Tweens::scale(gameObject(), SizeDown, speed / 3)
        .ease(tweenSizeType)
        .delay(delayForScaleDown)
        .onComplete([self] {
            if (self) self->gameObject().setActive(false);
        });
}
