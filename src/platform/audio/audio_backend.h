#pragma once

#include <cstdint>

#include "platform/audio/audio_clip.h"

namespace platform {

// Identifies a source within one backend; ids are never reused.
using AudioSourceId = std::uint32_t;

// Where sounds go. A source plays one clip at a time; one-shots and the music play beside them.
// Volumes are in [0, 1]; unknown source ids are ignored. Main thread only.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual AudioSourceId createSource() = 0;
    // Stops the source and forgets it.
    virtual void destroySource(AudioSourceId source) = 0;
    // Starts clip from its beginning, replacing what the source plays; loop repeats it until stop.
    virtual void play(AudioSourceId source, const AudioClip& clip, bool loop) = 0;
    // Stops what play started on the source; one-shots play on.
    virtual void stop(AudioSourceId source) = 0;
    // Applies at once to what the source plays and to its later plays.
    virtual void setVolume(AudioSourceId source, float volume) = 0;

    // Plays clip once, overlapping everything, fire and forget.
    virtual void playOnce(const AudioClip& clip, float volume) = 0;

    // Starts the single music track, replacing the one playing.
    virtual void playMusic(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;

    // Holds everything playing (sources, one-shots, music) where it is, or lets it go on.
    virtual void pauseAll(bool paused) = 0;
};

}  // namespace platform
