#pragma once

#include <memory>

#include "platform/audio/audio_backend.h"

namespace platform {

// The active audio backend, which every sound-playing component reaches.
class Audio {
  public:
    // A RecordingAudio until useBackend installs another.
    static AudioBackend& backend();
    // Replaces (and destroys) the active backend; nullptr goes back to a fresh RecordingAudio;
    // call it so before SDL shuts down, as a device backend closes its device through SDL.
    // Sources created on the old backend are gone with it.
    static void useBackend(std::unique_ptr<AudioBackend> backend);
};

}  // namespace platform
