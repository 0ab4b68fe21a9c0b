/*
 * Snaps the object to scaleDown, then tweens it to scaleUp with the given repeat count; the snap
 * gives every call the same start, wherever an earlier shake left the scale.
 */
#include "motion/UIShake.h"

#include "platform/tween/tween.h"

REGISTER_COMPONENT(UIShake);

void UIShake::Reflect(platform::TypeBuilder<UIShake>& type) {
    type.field("scaleDown", &UIShake::scaleDown)
        .field("scaleUp", &UIShake::scaleUp)
        .field("timeToShate", &UIShake::timeToShate)
        .field("repeateCount", &UIShake::repeateCount)
        .field("easeType", &UIShake::easeType)
        .method("ShakeIt", &UIShake::ShakeIt);
}

void UIShake::ShakeIt() {
    transform().localScale(scaleDown);
    platform::Tweens::scale(gameObject(), scaleUp, timeToShate).ease(easeType).repeat(repeateCount);
}
