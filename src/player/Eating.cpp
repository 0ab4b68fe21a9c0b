/*
 * Plays the sounds and toggles the props of the eating intro, one method per animation step. The
 * steps share no state beyond the visibility of the props: EatStart shows the hotdog and hides the
 * particles, EatEnd hides the hotdog, and Fart shows the particles and the emoji.
 */
#include "player/Eating.h"

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "player/AudioManager.h"

REGISTER_COMPONENT(Eating);

void Eating::Reflect(platform::TypeBuilder<Eating>& type) {
    type.field("hotdog", &Eating::hotdog)
        .field("fartParticles", &Eating::fartParticles)
        .field("emoji", &Eating::emoji)
        .method("EatStart", &Eating::EatStart)
        .method("EatEnd", &Eating::EatEnd)
        .method("Fart", &Eating::Fart)
        .method("IntroEnd", &Eating::IntroEnd);
}

namespace {

AudioManager* levelAudio() {
    return GameManager::instance ? GameManager::instance->audioManager.get() : nullptr;
}

// An unset reference is reported under its field name and the step carries on.
void show(Eating& owner, const platform::Ref<platform::GameObject>& object, const char* field,
          bool visible) {
    if (object)
        object->setActive(visible);
    else
        reportLevelDataError(owner, field, "is not set");
}

}  // namespace

void Eating::EatStart() {
    if (AudioManager* audio = levelAudio()) audio->PlaySfx(audio->IntroEating);
    show(*this, hotdog, "hotdog", true);
    show(*this, fartParticles, "fartParticles", false);
}

void Eating::EatEnd() {
    if (AudioManager* audio = levelAudio()) audio->PlaySfx(audio->introTastySfx);
    show(*this, hotdog, "hotdog", false);
}

void Eating::Fart() {
    if (AudioManager* audio = levelAudio()) audio->PlaySfx(audio->IntroFart);
    show(*this, fartParticles, "fartParticles", true);
    show(*this, emoji, "emoji", true);
}

void Eating::IntroEnd() {
    // The string has to match IntroAnimationController's EndIntro, which raises the event that
    // ends the intro.
    gameObject().sendMessageUpwards("EndIntro");
}
