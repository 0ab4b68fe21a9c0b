#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"
#include "platform/object/ref.h"

namespace platform {
class AudioSource;
}

// The level's sounds: three sources and one set of clips. Every play first reads the stored
// setting (CanPlaySfx for effects and buttons, CanPlayMusic for music) and does nothing unless
// it is 1.
class AudioManager : public platform::Component {
  public:
    // Audio Clips for SFX and Music
    platform::AudioClip buttonClickSfx;
    platform::AudioClip bgMusicClip;
    platform::AudioClip MaleAlertSfx;
    platform::AudioClip FemaleAlertSfx;
    platform::AudioClip MaleLaughSfx;
    platform::AudioClip FemaleLaughSfx;
    std::vector<platform::AudioClip> FartSsfx;
    platform::AudioClip pukeSfxMale;
    platform::AudioClip pukeSfxFemale;
    platform::AudioClip shitSfx;
    platform::AudioClip burpSfxMale;
    platform::AudioClip MaleActionStart;
    platform::AudioClip FemaleActionStart;
    platform::AudioClip MaleActionEnd;
    platform::AudioClip FemaleActionEnd;
    platform::AudioClip IntroEating;
    platform::AudioClip introTastySfx;
    platform::AudioClip IntroFart;
    platform::AudioClip negativePopularity;
    platform::AudioClip ActionDone;
    platform::AudioClip KeyColledted;
    // The moments of a level's end and of its rewards; the shipped clips unless a scene says.
    platform::AudioClip winSfx = shippedClip("win");
    platform::AudioClip loseSfx = shippedClip("lose");
    platform::AudioClip caughtSfx = shippedClip("caught");
    platform::AudioClip coinSfx = shippedClip("coin");
    platform::AudioClip toiletOpenSfx = shippedClip("key_collected");

    // Audio Sources
    platform::Ref<platform::AudioSource> buttonsAudioSource;
    platform::Ref<platform::AudioSource> sfxAudioSource;
    platform::Ref<platform::AudioSource> bgMusicAudioSource;  // its loop setting is level data

    void onEnable() override;
    void onStart() override;
    void onDisable() override;

    void PlayBgMusic();
    void StopBgMusic();
    void PlayButtonSfx();
    // Replaces whatever clip the effects source was playing.
    void PlaySfx(const platform::AudioClip& clip);
    // Leaves the effects source looping afterwards.
    void PlaySfxLooped(const platform::AudioClip& clip);
    // Overlaps what the effects source is playing.
    void PlaySfxOneShot(const platform::AudioClip& clip);
    void StopSfx();

    static void Reflect(platform::TypeBuilder<AudioManager>& type);

  private:
    // The clip audio/<name>.wav of the assets folder.
    static platform::AudioClip shippedClip(const char* name);
};
