/*
 * Holds the level's sound clips and plays them through three sources: one for button clicks, one
 * for effects and one for music. Each play method first reads the player's preference and returns
 * silently unless it is 1, then reports its source if that is unset. The stop methods check only
 * the source. Music begins when the component starts, and button clicks are heard between enabling
 * and disabling.
 */
#include "player/AudioManager.h"

#include "core/LevelData.h"
#include "core/PreferenceManager.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"

REGISTER_COMPONENT(AudioManager);

// Clips and sources are filled in by these strings, so they are used exactly as spelt, odd ones
// included.
void AudioManager::Reflect(platform::TypeBuilder<AudioManager>& type) {
    type.field("buttonClickSfx", &AudioManager::buttonClickSfx)
        .field("bgMusicClip", &AudioManager::bgMusicClip)
        .field("MaleAlertSfx", &AudioManager::MaleAlertSfx)
        .field("FemaleAlertSfx", &AudioManager::FemaleAlertSfx)
        .field("MaleLaughSfx", &AudioManager::MaleLaughSfx)
        .field("FemaleLaughSfx", &AudioManager::FemaleLaughSfx)
        .field("FartSsfx", &AudioManager::FartSsfx)
        .field("pukeSfxMale", &AudioManager::pukeSfxMale)
        .field("pukeSfxFemale", &AudioManager::pukeSfxFemale)
        .field("shitSfx", &AudioManager::shitSfx)
        .field("burpSfxMale", &AudioManager::burpSfxMale)
        .field("MaleActionStart", &AudioManager::MaleActionStart)
        .field("FemaleActionStart", &AudioManager::FemaleActionStart)
        .field("MaleActionEnd", &AudioManager::MaleActionEnd)
        .field("FemaleActionEnd", &AudioManager::FemaleActionEnd)
        .field("IntroEating", &AudioManager::IntroEating)
        .field("introTastySfx", &AudioManager::introTastySfx)
        .field("IntroFart", &AudioManager::IntroFart)
        .field("negativePopularity", &AudioManager::negativePopularity)
        .field("ActionDone", &AudioManager::ActionDone)
        .field("KeyColledted", &AudioManager::KeyColledted)
        .field("winSfx", &AudioManager::winSfx)
        .field("loseSfx", &AudioManager::loseSfx)
        .field("caughtSfx", &AudioManager::caughtSfx)
        .field("coinSfx", &AudioManager::coinSfx)
        .field("toiletOpenSfx", &AudioManager::toiletOpenSfx)
        .field("buttonsAudioSource", &AudioManager::buttonsAudioSource)
        .field("sfxAudioSource", &AudioManager::sfxAudioSource)
        .field("bgMusicAudioSource", &AudioManager::bgMusicAudioSource)
        .method("PlayBgMusic", &AudioManager::PlayBgMusic)
        .method("StopBgMusic", &AudioManager::StopBgMusic)
        .method("PlayButtonSfx", &AudioManager::PlayButtonSfx)
        .method("StopSfx", &AudioManager::StopSfx);
}

// A name is given without folder or extension: "coin" becomes "/audio/coin.wav" below the assets
// directory.
platform::AudioClip AudioManager::shippedClip(const char* name) {
    return platform::AudioClip::fromFile(platform::SceneManager::assetsDir() + "/audio/" + name +
                                         ".wav");
}

// Every button of the level's interface clicks through the buttons source.
void AudioManager::onEnable() {
    platform::Button::clicked().add(this, &AudioManager::PlayButtonSfx);
}

// Undoes the subscription made in onEnable, with the same owner and method, so a disabled manager
// no longer clicks and enabling it again does not click twice.
void AudioManager::onDisable() {
    platform::Button::clicked().remove(this, &AudioManager::PlayButtonSfx);
}

void AudioManager::onStart() {
    PlayBgMusic();
}

void AudioManager::PlayBgMusic() {
    // Tested before the source, so with music turned off an unset source goes unreported.
    if (PreferenceManager::CanPlayMusic() != 1) return;
    if (!bgMusicAudioSource) {
        reportLevelDataError(*this, "bgMusicAudioSource", "is not set");
        return;
    }
    bgMusicAudioSource->clip = bgMusicClip;
    bgMusicAudioSource->Play();
}

// The preference is not consulted, so music already playing can be stopped after the player has
// turned it off. An unset source is ignored without a report.
void AudioManager::StopBgMusic() {
    if (bgMusicAudioSource) bgMusicAudioSource->Stop();
}

void AudioManager::PlayButtonSfx() {
    if (PreferenceManager::CanPlaySfx() != 1) return;
    if (!buttonsAudioSource) {
        reportLevelDataError(*this, "buttonsAudioSource", "is not set");
        return;
    }
    // Clicks have a source of their own, so they leave the effects source's clip alone.
    buttonsAudioSource->PlayOneShot(buttonClickSfx);
}

// Puts the clip on the one effects source, replacing the clip set there before. Use PlaySfxOneShot
// to leave that clip in place.
void AudioManager::PlaySfx(const platform::AudioClip& clip) {
    if (PreferenceManager::CanPlaySfx() != 1) return;
    if (!sfxAudioSource) {
        reportLevelDataError(*this, "sfxAudioSource", "is not set");
        return;
    }
    sfxAudioSource->clip = clip;
    sfxAudioSource->Play();
}

void AudioManager::PlaySfxLooped(const platform::AudioClip& clip) {
    if (PreferenceManager::CanPlaySfx() != 1) return;
    if (!sfxAudioSource) {
        reportLevelDataError(*this, "sfxAudioSource", "is not set");
        return;
    }
    // Set before Play, so the clip repeats from its first run; StopSfx ends it.
    sfxAudioSource->loop = true;
    sfxAudioSource->clip = clip;
    sfxAudioSource->Play();
}

void AudioManager::PlaySfxOneShot(const platform::AudioClip& clip) {
    if (PreferenceManager::CanPlaySfx() != 1) return;
    if (!sfxAudioSource) {
        reportLevelDataError(*this, "sfxAudioSource", "is not set");
        return;
    }
    // The source's clip field is not touched, unlike in PlaySfx.
    sfxAudioSource->PlayOneShot(clip);
}

// Stops the effects source whichever caller started it; music and button clicks use other fields
// and are not addressed here.
void AudioManager::StopSfx() {
    if (sfxAudioSource) sfxAudioSource->Stop();
}
