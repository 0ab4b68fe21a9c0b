#pragma once

#include <string>

#include "platform/app/trace.h"
#include "platform/audio/audio_clip.h"

namespace platform {

// Both backends trace a start the same way, so a run's trace does not depend on the sound card.
// mode: "play", "loop", "once" or "music".
inline void traceSound(const AudioClip& clip, const std::string& mode) {
    Trace::write("sound", {{"clip", clip.name}, {"mode", mode}});
}

}  // namespace platform
