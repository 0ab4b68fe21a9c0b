/*
 * Plays an object's clip through whichever backend is active, and reads the clip paths that scene
 * files give. A source gets an id from the backend on its first Play and remembers which backend
 * issued it. Play, Stop, setVolume and onDestroy compare that backend with the active one before
 * they use the id. A music source asks for no id and drives the one shared music track instead.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/scene/asset_file.h"

namespace platform {

REGISTER_COMPONENT(AudioSource);

void FieldCodec<AudioClip>::read(const DataNode& node, AudioClip& value, LoadContext& context) {
    if (node.isNull()) {
        // Null clears the clip, which makes Play do nothing; the error paths below leave the old
        // value in place.
        value = {};
        return;
    }
    if (!node.isString()) {
        context.error(node, "expected a clip path such as \"audio/fart.wav\"");
        return;
    }
    std::string error;
    const std::optional<std::string> file = assetFile(node.asString(), error);
    if (!file) {
        context.error(node, "clip " + error);
        return;
    }
    value = AudioClip::fromFile(*file);
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
    type.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("music", &AudioSource::music)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop);
}

void AudioSource::onAwake() {
    if (playOnAwake) Play();
}

void AudioSource::onDestroy() {
    if (backend_ == &Audio::backend() && id_) backend_->destroySource(id_);
    if (music && backend_ == &Audio::backend()) backend_->stopMusic();
    id_ = 0;
    backend_ = nullptr;
}

void AudioSource::Play() {
    if (clip.path.empty()) return;
    AudioBackend& backend = Audio::backend();
    if (music) {
        backend.playMusic(clip, loop, volume);
        backend_ = &backend;
        return;
    }
    // The backend may have been replaced since this source last played (a device opened).
    if (backend_ != &backend || !id_) {
        id_ = backend.createSource();
        backend_ = &backend;
        // A new source starts at volume 1 in the backend, so the volume held here has to be passed
        // on.
        backend.setVolume(id_, volume);
    }
    backend.play(id_, clip, loop);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot) {
    if (oneShot.path.empty()) return;
    Audio::backend().playOnce(oneShot, volume);
}

void AudioSource::Stop() {
    AudioBackend& backend = Audio::backend();
    // Also true before the first Play, when backend_ is still null.
    if (backend_ != &backend) return;
    if (music)
        backend.stopMusic();
    else if (id_)
        backend.stop(id_);
}

void AudioSource::setVolume(float value) {
    // 1.5 is stored as 1; without an id the value waits for the next Play.
    volume = std::clamp(value, 0.0f, 1.0f);
    if (backend_ == &Audio::backend() && id_) backend_->setVolume(id_, volume);
}

}  // namespace platform
