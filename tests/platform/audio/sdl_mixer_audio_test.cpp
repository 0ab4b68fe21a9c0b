/*
 * Runs the SDL mixer backend against SDL's dummy driver, so that channels fill and empty in real
 * time without a sound card. Tests start clips on sources, as one-shots or as music, then count
 * busy channels or read the trace. The driver is chosen through an environment variable, which
 * must be set before the backend is opened. One test picks a driver that does not exist and
 * expects the recording backend instead.
 */
#include "platform/audio/sdl_mixer_audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/recording_audio.h"
#include "support/trace_file.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// These tests load real sound files, found under the assets directory given at build time.
AudioClip asset(const std::string& name) {
    return AudioClip::fromFile(std::string(SNEAKY_ASSETS_DIR) + "/audio/" + name + ".wav");
}

// Waits up to two seconds of real time for the condition; the dummy device mixes in real time.
template <typename Condition>
bool eventually(Condition condition) {
    // The steady clock never jumps, so a change of the system time cannot shorten or stretch the
    // wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The dummy driver: a real mixer and device with no sound card behind it.
class SdlMixerAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument overwrites a value already in the environment, so a developer's own
        // driver setting is not used.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend_ = SdlMixerAudio::open();
        // open may return the recording backend when no device opens; the cast is then null and
        // the assertion stops the test before audio is used.
        audio = dynamic_cast<SdlMixerAudio*>(backend_.get());
        ASSERT_NE(audio, nullptr) << "the dummy audio device did not open";
        sfx = audio->createSource();
    }

    // Declared before the backend, so it is destroyed after it and is still there while the
    // backend shuts down.
    TraceFile trace;
    std::unique_ptr<AudioBackend> backend_;
    // Points into backend_, which owns the object.
    SdlMixerAudio* audio = nullptr;
    AudioSourceId sfx = 0;
};

TEST_F(SdlMixerAudioTest, SourcePlaysOneClipAtATime) {
    audio->play(sfx, asset("caught"), false);
    EXPECT_TRUE(audio->isPlaying(sfx));
    audio->play(sfx, asset("win"), false);
    EXPECT_TRUE(audio->isPlaying(sfx));
    // One channel, not two: win took the place of caught on the same source.
    EXPECT_EQ(audio->busyChannels(), 1);

    audio->stop(sfx);
    EXPECT_FALSE(audio->isPlaying(sfx));
    EXPECT_EQ(audio->busyChannels(), 0);
    EXPECT_THAT(trace.records("sound"),
                ElementsAre(R"("clip":"caught","mode":"play")", R"("clip":"win","mode":"play")"));
}

TEST_F(SdlMixerAudioTest, OneShotsOverlapAndOutliveStop) {
    audio->play(sfx, asset("caught"), false);
    audio->playOnce(asset("win"), 1);
    audio->playOnce(asset("win"), 0.5f);
    // One channel for the source and one for each one-shot, even though both play the same clip.
    EXPECT_EQ(audio->busyChannels(), 3);

    audio->stop(sfx);
    EXPECT_EQ(audio->busyChannels(), 2);
}

TEST_F(SdlMixerAudioTest, ClipEndsByItselfUnlessLooped) {
    AudioSourceId looped = audio->createSource();
    audio->play(looped, asset("button_click"), true);  // 40 ms long
    audio->play(sfx, asset("button_click"), false);

    EXPECT_TRUE(eventually([&] { return !audio->isPlaying(sfx); }));
    // Five times the clip's 40 ms, so a clip that did not loop would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(audio->isPlaying(looped));

    // The ended source's channel goes to a one-shot; stopping the source must not cut it.
    audio->playOnce(asset("caught"), 1);
    audio->stop(sfx);
    // The looped source and the one-shot remain. Had stop halted the channel sfx used before, the
    // count would be 1.
    EXPECT_EQ(audio->busyChannels(), 2);
}

TEST_F(SdlMixerAudioTest, DestroyedSourceFallsSilent) {
    audio->play(sfx, asset("caught"), false);
    audio->destroySource(sfx);
    EXPECT_EQ(audio->busyChannels(), 0);
    // The old id stays dead: playing on it takes no channel.
    audio->play(sfx, asset("caught"), false);
    EXPECT_EQ(audio->busyChannels(), 0);
}

TEST_F(SdlMixerAudioTest, MusicStartsAndStops) {
    audio->playMusic(asset("music_loop"), true, 0.8f);
    EXPECT_TRUE(audio->isMusicPlaying());
    // Music runs beside the channels and is not counted among them.
    EXPECT_EQ(audio->busyChannels(), 0);
    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_THAT(trace.records("sound"), ElementsAre(R"("clip":"music_loop","mode":"music")"));
}

TEST_F(SdlMixerAudioTest, MissingClipIsLoggedOnceAndStaysSilent) {
    AudioClip missing = AudioClip::fromFile("/nonexistent/audio/boing.wav");
    audio->play(sfx, missing, false);
    audio->playOnce(missing, 1);
    audio->playMusic(AudioClip::fromFile("/nonexistent/audio/tune.ogg"), true, 1);

    EXPECT_EQ(audio->busyChannels(), 0);
    EXPECT_FALSE(audio->isMusicPlaying());
    auto errors = trace.records("error");
    // Three failed starts give two errors: boing is reported at its first use and not again for
    // the one-shot, and tune once.
    ASSERT_THAT(errors, SizeIs(2));
    EXPECT_THAT(errors[0], HasSubstr("/nonexistent/audio/boing.wav"));
    EXPECT_THAT(errors[1], HasSubstr("/nonexistent/audio/tune.ogg"));
}

TEST(SdlMixerAudioOpen, FallsBackToRecordingWithOneLogLineWithoutDevice) {
    TraceFile trace;
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    std::unique_ptr<AudioBackend> backend = SdlMixerAudio::open();
    // Puts the dummy driver back at once, since the environment is shared by the whole process and
    // later tests.
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // A missing device is no failure: the caller still gets a working backend, and one log line
    // tells why it is silent.
    EXPECT_NE(dynamic_cast<RecordingAudio*>(backend.get()), nullptr);
    auto lines = trace.records("log");
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines[0], HasSubstr("audio: no sound device"));
}

}  // namespace
}  // namespace platform
