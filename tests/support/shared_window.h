#pragma once

#include <optional>
#include <string>

#include "platform/render/window.h"

// One window for the whole process: closing it unloads the GL driver, whose caches the leak
// checker would then report as ours.
inline platform::Window& sharedWindow() {
    static platform::Window* shared = new platform::Window;
    return *shared;
}

// Opens the shared window at 720 x 1280 unless it is open; why not, when no GL context can be had.
inline std::optional<std::string> openSharedWindow() {
    if (sharedWindow().isOpen()) return std::nullopt;
    return sharedWindow().open({"tests", 720, 1280, false});
}
