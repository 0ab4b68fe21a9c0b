/*
 * Moves a button to a marker and back in two delayed tweens. GoDown and GoUp only wait, then run
 * PlayDown and PlayUp, which do the moving; the first shows the button before it moves and the
 * second hides it on arrival. Both need the start position recorded in onStart for a full round
 * trip.
 */
#include "motion/SettingButtonTween.h"

#include "platform/app/log.h"
#include "platform/tween/tween.h"

using platform::Ref;
using platform::Tweens;

REGISTER_COMPONENT(SettingButtonTween);

void SettingButtonTween::Reflect(platform::TypeBuilder<SettingButtonTween>& type) {
    type.field("target", &SettingButtonTween::target)
        .field("timeToTween", &SettingButtonTween::timeToTween)
        .field("tweenType", &SettingButtonTween::tweenType)
        .field("tweenTypeUp", &SettingButtonTween::tweenTypeUp)
        .field("delay", &SettingButtonTween::delay)
        .field("delayUp", &SettingButtonTween::delayUp)
        .field("realTime", &SettingButtonTween::realTime)
        .method("GoDown", &SettingButtonTween::GoDown)
        .method("PlayDown", &SettingButtonTween::PlayDown)
        .method("GoUp", &SettingButtonTween::GoUp)
        .method("PlayUp", &SettingButtonTween::PlayUp);
}

// Before this runs startPosition is the world origin, and PlayUp would send the button there.
void SettingButtonTween::onStart() {
    startPosition = transform().position();
}

void SettingButtonTween::GoDown() {
    if (!realTime) {
        // The name must match the one registered in Reflect.
        callLater("PlayDown", delay);
        return;
    }
    Ref<SettingButtonTween> self(this);
    // The component may be gone when the delay ends, so the reference is tested first.
    Tweens::delayedCall(gameObject(), delay, [self] {
        if (self) self->PlayDown();
    }).realTime();
}

void SettingButtonTween::PlayDown() {
    gameObject().setActive(true);
    // Without a marker the button is shown but stays where it is.
    if (!target) {
        platform::logError(gameObject().name + ": SettingButtonTween.target is not set");
        return;
    }
    // The screen may turn on the way, moving the marker with the new layout: end where it is.
    Ref<SettingButtonTween> self(this);
    Tweens::move(gameObject(), target->position(), timeToTween)
        .ease(tweenType)
        .realTime(realTime)
        .onComplete([self] {
            if (self && self->target) self->transform().position(self->target->position());
        });
}

void SettingButtonTween::GoUp() {
    callLater("PlayUp", delayUp);
}

void SettingButtonTween::PlayUp() {
    Ref<SettingButtonTween> self(this);
    Tweens::move(gameObject(), startPosition, timeToTween).ease(tweenTypeUp).onComplete([self] {
        if (self) self->gameObject().setActive(false);
    });
}
