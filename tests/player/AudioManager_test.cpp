/*
 * Checks how the stored preferences decide whether sounds start: 1 lets them play, while 0 and 2
 * keep them silent. Effects and button sounds consult the setting when they are asked to play,
 * whereas music consults it once, when its manager first runs. Results come from the recording
 * backend, as clip and mode.
 */
#include "player/AudioManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PreferenceManager.h"
#include "level_fixture.h"

namespace {

class AudioManagerTest : public LevelTest {
  protected:
    std::vector<std::string> started() const {
        std::vector<std::string> found;
        for (const auto& sound : sounds->started())
            found.push_back(sound.clip + ":" + sound.mode);
        return found;
    }
};

// The value 2 is there to show that being non-zero is not enough.
struct SettingCase {
    int stored;
    bool plays;
};

class SfxSetting : public AudioManagerTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SfxSetting, EveryEffectAndButtonSoundReadsItFirst) {
    PreferenceManager::CanPlaySfx(GetParam().stored);
    audioManager->buttonClickSfx = platform::AudioClip::fromFile("audio/button_click.wav");
    const auto fart = platform::AudioClip::fromFile("audio/fart.wav");
    const auto burp = platform::AudioClip::fromFile("audio/burp.wav");

    audioManager->PlaySfx(fart);
    audioManager->PlaySfxOneShot(burp);
    audioManager->PlaySfxLooped(fart);
    audioManager->PlayButtonSfx();

    // The modes tell the calls apart: PlaySfx gives "play", the one-shot and button calls "once",
    // the looped call "loop".
    const std::vector<std::string> expected = {"fart:play", "burp:once", "fart:loop",
                                               "button_click:once"};
    EXPECT_EQ(started(), GetParam().plays ? expected : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Stored, SfxSetting,
                         ::testing::Values(SettingCase{1, true}, SettingCase{0, false},
                                           SettingCase{2, false}));

TEST_F(AudioManagerTest, MusicStartsWhenCreatedOnlyIfAllowedThen) {
    // Lets the fixture's own manager get past its first step, so nothing it starts is counted
    // below.
    step(1);
    for (const int stored : {1, 0, 2}) {
        PreferenceManager::CanPlayMusic(stored);
        platform::GameObject& speaker = world.createObject("Music");
        auto& music = *speaker.addComponent<AudioManager>();
        // Source and clip are assigned after the component is added but before the step, which is
        // when the music starts.
        music.bgMusicAudioSource = speaker.addComponent<platform::AudioSource>();
        music.bgMusicClip = platform::AudioClip::fromFile("audio/music_loop.wav");
        // Sounds from earlier passes stay in the record, so only the difference is checked.
        const std::size_t before = sounds->started().size();
        step(1);
        EXPECT_EQ(sounds->started().size() - before, stored == 1 ? 1u : 0u) << stored;
        // Allowing music after the first step must change nothing: the refused start is not
        // retried, and music already started does not start twice.
        PreferenceManager::CanPlayMusic(1);
        step(1);
        EXPECT_EQ(sounds->started().size() - before, stored == 1 ? 1u : 0u)
            << "nothing is queued for later";
    }
}

}  // namespace
