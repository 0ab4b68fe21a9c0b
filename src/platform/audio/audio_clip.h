#pragma once

#include <string>

namespace platform {

// A sound asset: a WAV or OGG file. Decoding is the backend's business, so a clip is a cheap value.
struct AudioClip {
    std::string name;  // what traces and logs call it, e.g. "fart"
    std::string path;  // the file, absolute or relative to the working folder

    // The clip of a file, named after the file without folder and extension.
    static AudioClip fromFile(const std::string& path);
};

}  // namespace platform
