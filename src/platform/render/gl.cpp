/*
 * Defines the GL function pointers and fills them in table order, giving up at the first name SDL
 * cannot find.
 */
#include "platform/render/gl.h"

#include <SDL.h>

namespace platform::gl {

#define PLATFORM_GL_DEFINE(type, name) type name = nullptr;
PLATFORM_GL_FUNCTIONS(PLATFORM_GL_DEFINE)
#undef PLATFORM_GL_DEFINE

std::optional<std::string> load() {
// For Clear this looks up "glClear"; an early return leaves the later pointers untouched.
#define PLATFORM_GL_LOAD(type, name)                                  \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (name == nullptr) return std::string("gl" #name);
    PLATFORM_GL_FUNCTIONS(PLATFORM_GL_LOAD)
#undef PLATFORM_GL_LOAD
    return std::nullopt;
}

}  // namespace platform::gl
