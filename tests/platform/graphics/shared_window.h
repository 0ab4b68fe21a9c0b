#pragma once

#include "platform/render/window.h"

// One window for the whole process: closing it unloads the GL driver, whose caches the leak
// checker would then report as ours.
inline platform::Window& sharedWindow() {
    static platform::Window* shared = new platform::Window;
    return *shared;
}
