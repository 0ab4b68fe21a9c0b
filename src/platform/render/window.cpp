#include "platform/render/window.h"

#include <SDL.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <unistd.h>

#include <cassert>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/app/output_file.h"
#include "platform/render/gl.h"

namespace platform {

glm::u8vec4 Pixels::at(int x, int y) const {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    // Four bytes per pixel, row after row: in an image 10 wide, (3, 2) starts at byte 92. The cast
    // on y makes the whole product size_t, so a large image does not overflow int.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of a sanitizer build names a leak's frames by module only at exit, and
// suppresses the GL driver's own leaks by those names; the driver's modules, unloaded when the
// window closes, would show as unknown. Every module loaded so far stays until exit.
void keepModulesLoaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            if (info->dlpi_name != nullptr && *info->dlpi_name != '\0')
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void keepModulesLoaded() {}
#endif

}  // namespace

Window::~Window() {
    close();
}

std::optional<std::string> Window::open(const WindowOptions& options) {
    assert(!isOpen());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return std::string("cannot open a window: ") + SDL_GetError();
    }
    // With no display SDL quietly falls back to its offscreen driver, which would leave the
    // player with an invisible window; only take it when it was asked for by name.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0 &&
        (asked == nullptr || std::strcmp(asked, "offscreen") != 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return "cannot open a window: no display";
    }
    offscreen_ = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No alpha channel: on phones it would let the compositor show through.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, options.width, options.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        std::string error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return error;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        std::string error =
            std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        close();
        return error;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Not every driver can change the swap interval; drawing works either way.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    if (auto missing = gl::load()) {
        close();
        return "the OpenGL ES context lacks " + *missing;
    }
    keepModulesLoaded();
    // The renderer, the sounds and the first scene take a while; the player sees this meanwhile.
    const glm::vec4& colour = options.firstFrameColour;
    gl::ClearColor(colour.r, colour.g, colour.b, colour.a);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    return std::nullopt;
}

void Window::setIcon(const std::string& path) {
    assert(isOpen());
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which the 32 bits and width * 4 pitch
    // below depend on.
    stbi_uc* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (rgba == nullptr) return;
    // The surface borrows these pixels without copying them, so they are freed only after the
    // surface is gone.
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba, width, height, 32, width * 4,
                                                               SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(rgba);
}

void Window::close() {
    // Makes a second close harmless, including the one from the destructor, and keeps the
    // subsystem from being released twice.
    if (window_ == nullptr) return;
    // The context goes before the window it was made for.
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
    // The size stays (0, 0) when no window is open.
    glm::ivec2 size{0};
    if (window_ != nullptr) SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

void Window::swap() {
    if (window_ == nullptr) return;
    SDL_GL_SwapWindow(window_);
    if (offscreen_) gl::Finish();
}

void Window::finish() {
    if (context_ != nullptr) gl::Finish();
}

Pixels Window::readPixels() const {
    Pixels pixels;
    // Without a context the result is an empty image of size 0 by 0.
    if (context_ == nullptr) return pixels;
    const glm::ivec2 size = drawableSize();
    pixels.width = size.x;
    pixels.height = size.y;
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * size.y);
    // Rows are packed without padding, as the row arithmetic here expects. The setting stays in
    // the context afterwards.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Read before swap(), because the back buffer's contents are undefined after it.
    gl::ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads from the bottom row up; callers think in screen rows from the top.
    pixels.rgba.resize(bottomUp.size());
    // With a height of 3, screen row 0 comes from GL row 2 and row 2 from GL row 0.
    for (int y = 0; y < size.y; ++y) {
        std::memcpy(&pixels.rgba[y * row], &bottomUp[(size.y - 1 - y) * row], row);
    }
    return pixels;
}

std::optional<std::string> Window::savePng(const std::string& path) const {
    if (context_ == nullptr) return "cannot save " + path + ": no window is open";
    const Pixels pixels = readPixels();
    std::string png;
    const auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                              static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, pixels.width, pixels.height, 4, pixels.rgba.data(),
                               pixels.width * 4) == 0)
        return "cannot write " + path;
    std::string error;
    const int fd = openOutputFile(path, false, error);
    if (fd < 0) return "cannot write " + error;
    const bool written = writeAll(fd, path, png, error);
    if (::close(fd) != 0 || !written) return "cannot write " + (written ? path : error);
    return std::nullopt;
}

}  // namespace platform
