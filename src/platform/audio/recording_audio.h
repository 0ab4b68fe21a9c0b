#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace platform {

// The backend of headless runs and of machines without a sound device: plays nothing, traces
// every start ("sound" {clip, mode}) and remembers it for tests. Nothing ever ends by itself.
class RecordingAudio : public AudioBackend {
  public:
    struct Sound {
        std::string clip;
        std::string mode;  // "play", "loop", "once" or "music"
        float volume;      // [0, 1]
    };

    AudioSourceId createSource() override;
    void destroySource(AudioSourceId source) override;
    void play(AudioSourceId source, const AudioClip& clip, bool loop) override;
    void stop(AudioSourceId source) override;
    void setVolume(AudioSourceId source, float volume) override;
    void playOnce(const AudioClip& clip, float volume) override;
    void playMusic(const AudioClip& clip, bool loop, float volume) override;
    void stopMusic() override;
    void pauseAll(bool paused) override { paused_ = paused; }

    // Every start, oldest first.
    const std::vector<Sound>& started() const { return started_; }
    // The clip the source was last told to play, unless stopped since.
    std::optional<std::string> playingClip(AudioSourceId source) const;
    std::optional<std::string> musicClip() const { return music_; }
    bool paused() const { return paused_; }

  private:
    struct Source {
        std::optional<std::string> clip;
        float volume = 1;
    };

    void record(const AudioClip& clip, std::string mode, float volume);

    std::map<AudioSourceId, Source> sources_;
    AudioSourceId nextId_ = 1;
    std::optional<std::string> music_;
    std::vector<Sound> started_;
    bool paused_ = false;
};

}  // namespace platform
