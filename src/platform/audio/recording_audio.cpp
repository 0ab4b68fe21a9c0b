/*
 * Keeps the books of a sound device without making a sound: the sources with their clips and
 * volumes, the current music, and a growing list of starts. Each start goes through record, which
 * traces it and appends it to started_. An id that is unknown or already destroyed changes nothing
 * and records nothing.
 */
#include "platform/audio/recording_audio.h"

#include "platform/audio/sound_trace.h"
#include "platform/audio/volume.h"

namespace platform {

AudioSourceId RecordingAudio::createSource() {
    // Ids count up from 1, which leaves 0 free for AudioSource to mean no source yet.
    sources_.emplace(nextId_, Source{});
    return nextId_++;
}

void RecordingAudio::destroySource(AudioSourceId source) {
    sources_.erase(source);
}

void RecordingAudio::play(AudioSourceId source, const AudioClip& clip, bool loop) {
    auto it = sources_.find(source);
    if (it == sources_.end()) return;
    it->second.clip = clip.name;
    record(clip, loop ? "loop" : "play", it->second.volume);
}

void RecordingAudio::stop(AudioSourceId source) {
    auto it = sources_.find(source);
    if (it != sources_.end()) it->second.clip.reset();
}

void RecordingAudio::setVolume(AudioSourceId source, float volume) {
    auto it = sources_.find(source);
    if (it != sources_.end()) it->second.volume = clampVolume(volume);
}

void RecordingAudio::playOnce(const AudioClip& clip, float volume) {
    record(clip, "once", clampVolume(volume));
}

void RecordingAudio::playMusic(const AudioClip& clip, bool, float volume) {
    music_ = clip.name;
    record(clip, "music", clampVolume(volume));
}

void RecordingAudio::stopMusic() {
    music_.reset();
}

std::optional<std::string> RecordingAudio::playingClip(AudioSourceId source) const {
    auto it = sources_.find(source);
    return it == sources_.end() ? std::nullopt : it->second.clip;
}

void RecordingAudio::record(const AudioClip& clip, std::string mode, float volume) {
    // Traced first, because the next line moves mode away.
    traceSound(clip, mode);
    started_.push_back({clip.name, std::move(mode), volume});
}

}  // namespace platform
