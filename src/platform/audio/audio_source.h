#pragma once

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"

namespace platform {

// Scene files name clips by asset path: "audio/fart.wav".
template <>
struct FieldCodec<AudioClip> {
    static void read(const DataNode& node, AudioClip& value, LoadContext& context);
};

// A sound emitter on an object: one current clip, plus one-shots layered on top. A music
// source plays the single music track instead.
class AudioSource : public Component {
  public:
    AudioClip clip;
    bool loop = false;
    float volume = 1;
    bool music = false;
    bool playOnAwake = false;

    void onAwake() override;
    void onDestroy() override;

    // Starts clip from its beginning, replacing what this source plays.
    void Play();
    // Plays a clip once, overlapping what this source plays.
    void PlayOneShot(const AudioClip& oneShot);
    void Stop();
    void setVolume(float value);

    static void Reflect(TypeBuilder<AudioSource>& type);

  private:
    AudioSourceId id_ = 0;
    AudioBackend* backend_ = nullptr;  // the backend id_ belongs to
};

}  // namespace platform
