/*
 * Checks the backend that plays nothing aloud but remembers what it was asked to play. Its starts
 * can be read in two places, the "sound" records of the trace and the started() list, while
 * playingClip and musicClip tell what is current. The last test covers the Audio front, which
 * hands calls to whichever backend is installed and falls back to a new recording one.
 */
#include "platform/audio/recording_audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio.h"
#include "support/trace_file.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

// The name comes first and the path second; traces and queries report the name.
const AudioClip fart{"fart", "fart.wav"};
const AudioClip burp{"burp", "burp.wav"};

TEST(AudioClip, IsNamedAfterItsFile) {
    AudioClip clip = AudioClip::fromFile("/assets/audio/key_collected.wav");
    EXPECT_EQ(clip.name, "key_collected");
    EXPECT_EQ(clip.path, "/assets/audio/key_collected.wav");
}

TEST(RecordingAudio, TracesEveryStartWithItsMode) {
    TraceFile trace;
    RecordingAudio audio;
    AudioSourceId sfx = audio.createSource();
    audio.play(sfx, fart, false);
    audio.play(sfx, burp, true);
    audio.playOnce(fart, 0.5f);
    audio.playMusic(AudioClip{"music_loop", "music_loop.wav"}, true, 1);

    // The records come in call order, and the mode tells apart a plain play, a looped one, a
    // one-shot and music.
    EXPECT_THAT(
        trace.records("sound"),
        ElementsAre(R"("clip":"fart","mode":"play")", R"("clip":"burp","mode":"loop")",
                    R"("clip":"fart","mode":"once")", R"("clip":"music_loop","mode":"music")"));
    ASSERT_EQ(audio.started().size(), 4u);
    EXPECT_EQ(audio.started()[2].clip, "fart");
    EXPECT_EQ(audio.started()[2].mode, "once");
    EXPECT_EQ(audio.started()[2].volume, 0.5f);
}

TEST(RecordingAudio, SourceHoldsOneClipAndOneShotsLayerBeside) {
    RecordingAudio audio;
    AudioSourceId sfx = audio.createSource();
    AudioSourceId buttons = audio.createSource();
    EXPECT_NE(sfx, buttons);

    audio.play(sfx, fart, false);
    audio.play(sfx, burp, false);
    audio.playOnce(fart, 1);
    // The second play replaced fart by burp, and the later one-shot of fart left the source's clip
    // alone.
    EXPECT_THAT(audio.playingClip(sfx), Optional(std::string("burp")));
    EXPECT_EQ(audio.playingClip(buttons), std::nullopt);

    audio.stop(sfx);
    EXPECT_EQ(audio.playingClip(sfx), std::nullopt);

    audio.play(buttons, fart, false);
    audio.destroySource(buttons);
    EXPECT_EQ(audio.playingClip(buttons), std::nullopt);
    audio.play(buttons, fart, false);  // a destroyed source is ignored, not revived
    EXPECT_EQ(audio.playingClip(buttons), std::nullopt);
    // Four starts: fart and burp on sfx, the one-shot, and fart on buttons before it was
    // destroyed. The ignored play is not recorded either.
    EXPECT_EQ(audio.started().size(), 4u);
}

TEST(RecordingAudio, VolumesAreClampedToUnitRange) {
    RecordingAudio audio;
    AudioSourceId sfx = audio.createSource();
    // Each pair is the volume given and the volume kept. NaN compares false with everything, so it
    // needs care in a clamp; here it must end as 0.
    const float cases[][2] = {{2, 1}, {-1, 0}, {NAN, 0}, {0.25f, 0.25f}};
    for (const auto& [given, kept] : cases) {
        audio.setVolume(sfx, given);
        audio.play(sfx, fart, false);
        audio.playOnce(fart, given);
        // The last two starts are this round's play and one-shot, in that order. The iterator is
        // taken anew each round, since adding starts may move the list's storage.
        auto played = audio.started().end() - 2;
        EXPECT_EQ(played[0].volume, kept) << given;
        EXPECT_EQ(played[1].volume, kept) << given;
    }
}

TEST(RecordingAudio, MusicIsOneTrack) {
    RecordingAudio audio;
    audio.playMusic(fart, true, 1);
    audio.playMusic(burp, false, 1);
    // The second call replaces the first track, though that one was looping.
    EXPECT_THAT(audio.musicClip(), Optional(std::string("burp")));
    audio.stopMusic();
    EXPECT_EQ(audio.musicClip(), std::nullopt);
}

TEST(Audio, RecordsUntilAnotherBackendIsInstalled) {
    // The cast gives null for any other type, so this shows that recording is the default when
    // nothing else is installed.
    EXPECT_NE(dynamic_cast<RecordingAudio*>(&Audio::backend()), nullptr);

    auto installed = std::make_unique<RecordingAudio>();
    RecordingAudio* raw = installed.get();
    Audio::useBackend(std::move(installed));
    Audio::backend().playOnce(fart, 1);
    EXPECT_EQ(raw->started().size(), 1u);

    // Null brings back a fresh recorder with an empty list, not the earlier one. From here on raw
    // must not be used, as its backend has been replaced.
    Audio::useBackend(nullptr);
    auto* fresh = dynamic_cast<RecordingAudio*>(&Audio::backend());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->started().empty());
}

}  // namespace
}  // namespace platform
