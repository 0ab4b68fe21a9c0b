/*
 * Drives AudioSource components built from scene JSON and reads what reaches the audio backend.
 * The fixture installs a RecordingAudio before a test builds its scene and keeps a plain pointer
 * to it, so a test can act on the component and then look at the recorded starts. The last test
 * stops earlier, at the loader, which must reject a bad clip path.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/recording_audio.h"
#include "platform/object/data_node.h"
#include "platform/scene/scene_loader.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

class AudioSourceTest : public EngineTest {
  protected:
    // The pointer is taken before the move, because backend is empty afterwards. Audio holds the
    // ownership, so recording is good only until the destructor installs another backend.
    AudioSourceTest() {
        auto backend = std::make_unique<RecordingAudio>();
        recording = backend.get();
        Audio::useBackend(std::move(backend));
    }
    ~AudioSourceTest() override { Audio::useBackend(nullptr); }

    // The argument is one component's JSON, spliced into a scene with a single object. Building
    // and activating are separate steps, and playOnAwake can take effect without a test calling
    // Play.
    AudioSource& source(const std::string& json) {
        DataNode scene;
        std::string error;
        EXPECT_TRUE(
            DataNode::parse(R"({"objects": [{"name": "Speaker", "components": [)" + json + "]}]}",
                            "speaker.json", scene, error));
        SceneLoader loader(world);
        EXPECT_TRUE(loader.buildScene(scene))
            << (loader.errors().empty() ? "" : loader.errors()[0]);
        loader.activateBuilt();
        return *world.findComponent<AudioSource>();
    }

    RecordingAudio* recording = nullptr;
};

TEST_F(AudioSourceTest, PlayReplacesTheClipOneShotsLayerAndStopSilences) {
    AudioSource& s = source(R"({"type": "AudioSource", "fields": {"clip": "audio/fart.wav"}})");
    EXPECT_EQ(s.clip.name, "fart");
    s.Play();
    s.clip = AudioClip::fromFile("audio/burp.wav");
    s.Play();
    s.PlayOneShot(AudioClip::fromFile("audio/coin.wav"));
    // Two calls of Play and one PlayOneShot make three starts, with the one-shot last at index 2.
    ASSERT_EQ(recording->started().size(), 3u);
    EXPECT_EQ(recording->started()[2].mode, "once");
    s.Stop();
    s.Play();
    // Stop adds no entry of its own, so only the new Play raises the count from 3 to 4.
    EXPECT_EQ(recording->started().size(), 4u);
}

TEST_F(AudioSourceTest, MusicSourcesPlayTheMusicTrackAndPlayOnAwakeStartsAtOnce) {
    source(R"({"type": "AudioSource", "fields": {"clip": "audio/music_loop.wav", "music": true,
                                                  "loop": true, "playOnAwake": true}})");
    // No Play is called here: loading and activating the scene was enough to start the track.
    EXPECT_EQ(recording->musicClip(), "music_loop");
}

TEST_F(AudioSourceTest, ClipPathsOutsideTheAssetsAreRefused) {
    DataNode scene;
    std::string error;
    ASSERT_TRUE(DataNode::parse(
        R"({"objects": [{"components": [{"type": "AudioSource", "fields": {"clip": "../x.wav"}}]}]})",
        "bad.json", scene, error));
    SceneLoader loader(world);
    EXPECT_FALSE(loader.buildScene(scene));
    ASSERT_FALSE(loader.errors().empty());
    // The error must name the field, so that the author of a scene can find the bad value.
    EXPECT_NE(loader.errors()[0].find("fields.clip"), std::string::npos);
}

}  // namespace
