/*
 * Two tweens linked by their completion callbacks: playAnimation scales up and leads to
 * onScaledUp, which with repeat on scales down and leads back to playAnimation. Enabling the
 * object enters this cycle after the delay, and disabling it cancels the tweens.
 */
#include "motion/ScaleRepeate.h"

#include "platform/tween/tween.h"

using platform::Ref;
using platform::Tweens;

REGISTER_COMPONENT(ScaleRepeate);

void ScaleRepeate::Reflect(platform::TypeBuilder<ScaleRepeate>& type) {
    type.field("scaleVectorUp", &ScaleRepeate::scaleVectorUp)
        .field("scaleVectorDown", &ScaleRepeate::scaleVectorDown)
        .field("timeToScale", &ScaleRepeate::timeToScale)
        .field("delay", &ScaleRepeate::delay)
        .field("shouldRepeat", &ScaleRepeate::shouldRepeat)
        .field("shouldDisable", &ScaleRepeate::shouldDisable)
        .field("tweenType", &ScaleRepeate::tweenType)
        .method("playAnimation", &ScaleRepeate::playAnimation);
}

void ScaleRepeate::onEnable() {
    callLater("playAnimation", delay);
}

void ScaleRepeate::onDisable() {
    // The pulse has no end of its own, so this is what stops it. The cancel goes by object, not by
    // component.
    Tweens::cancelAll(gameObject());
}

void ScaleRepeate::playAnimation() {
    Ref<ScaleRepeate> self(this);
    Tweens::scale(gameObject(), scaleVectorUp, timeToScale).ease(tweenType).onComplete([self] {
        if (self) self->onScaledUp();
    });
}

void ScaleRepeate::onScaledUp() {
    // Without repeat no further tween starts, and the object keeps scaleVectorUp.
    if (shouldRepeat) {
        Ref<ScaleRepeate> self(this);
        Tweens::scale(gameObject(), scaleVectorDown, timeToScale)
            .ease(tweenType)
            .onComplete([self] {
                if (self) self->playAnimation();
            });
    }
    if (shouldDisable) gameObject().setActive(false);
}
