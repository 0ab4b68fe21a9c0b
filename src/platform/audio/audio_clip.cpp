/*
 * Builds a clip from its path: audio/fart.wav is named fart, path unchanged.
 */
#include "platform/audio/audio_clip.h"

#include <filesystem>

namespace platform {

AudioClip AudioClip::fromFile(const std::string& path) {
    return {std::filesystem::path(path).stem().string(), path};
}

}  // namespace platform
