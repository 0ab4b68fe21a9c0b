#pragma once

#include <memory>

#include "platform/audio/audio_backend.h"

namespace platform {

// The device backend over SDL2_mixer. Clips are decoded on their first play and kept until the
// backend goes; a clip that fails to decode logs one error and stays silent. Traces every start
// like RecordingAudio does.
class SdlMixerAudio : public AudioBackend {
  public:
    // Opens the audio device; when none opens, a RecordingAudio and one log line saying why.
    static std::unique_ptr<AudioBackend> open();
    ~SdlMixerAudio() override;

    AudioSourceId createSource() override;
    void destroySource(AudioSourceId source) override;
    void play(AudioSourceId source, const AudioClip& clip, bool loop) override;
    void stop(AudioSourceId source) override;
    void setVolume(AudioSourceId source, float volume) override;
    void playOnce(const AudioClip& clip, float volume) override;
    void playMusic(const AudioClip& clip, bool loop, float volume) override;
    void stopMusic() override;
    void pauseAll(bool paused) override;

    // Whether the source's last play is still sounding.
    bool isPlaying(AudioSourceId source) const;
    // Channels sounding now, sources and one-shots together (the music has none).
    int busyChannels() const;
    bool isMusicPlaying() const;

  private:
    struct State;
    explicit SdlMixerAudio(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace platform
