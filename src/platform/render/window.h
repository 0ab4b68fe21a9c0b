#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

struct SDL_Window;

namespace platform {

struct WindowOptions {
    std::string title = "Sneaky Stink";
    int width = 720;  // window units; portrait 9:16 by default
    int height = 1280;
    bool vsync = true;
    // What the window shows from its very first frame, before anything is drawn into it.
    glm::vec4 firstFrameColour{0, 0, 0, 1};
};

// A read-back of the drawable: RGBA bytes, rows from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // x from the left, y from the top; both must lie inside the image.
    glm::u8vec4 at(int x, int y) const;
};

// A resizable window with an OpenGL ES 3.0 context, current on the calling thread.
class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Returns why the window or its context could not be made (no display, no GLES 3).
    std::optional<std::string> open(const WindowOptions& options = {});
    void close();
    bool isOpen() const { return window_ != nullptr; }
    // Shows a PNG as the window's icon; the system's icon stays when it cannot be read.
    void setIcon(const std::string& path);

    // Size of the back buffer in pixels (differs from window units on high-density screens).
    glm::ivec2 drawableSize() const;
    // Shows the frame. Without a display (the offscreen driver) it also waits for the GPU, as a
    // real swap does: else frames queue up in the driver without bound.
    void swap();
    // Blocks until every submitted draw has finished; for timing and read-backs.
    void finish();

    Pixels readPixels() const;
    // Writes the back buffer as a PNG; returns why it could not be written.
    std::optional<std::string> savePng(const std::string& path) const;

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
};

}  // namespace platform
