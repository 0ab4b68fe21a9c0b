#include "platform/audio/audio.h"

#include "platform/audio/recording_audio.h"

namespace platform {

namespace {

std::unique_ptr<AudioBackend>& active() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<RecordingAudio>();
    return backend;
}

}  // namespace

AudioBackend& Audio::backend() {
    return *active();
}

void Audio::useBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend goes first, so a device backend closes its device before the next opens it.
    active().reset();
    active() = backend ? std::move(backend) : std::make_unique<RecordingAudio>();
}

}  // namespace platform
