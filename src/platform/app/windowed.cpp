#include "platform/app/windowed.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/app/app.h"
#include "platform/app/browser.h"
#include "platform/app/input.h"
#include "platform/app/input_recorder.h"
#include "platform/app/input_script.h"
#include "platform/app/output_file.h"
#include "platform/app/random.h"
#include "platform/app/trace.h"
#include "platform/audio/audio.h"
#include "platform/audio/sdl_mixer_audio.h"
#include "platform/graphics/scene_renderer.h"
#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/haptics.h"
#include "platform/services/haptics_sdl.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_input.h"

namespace platform {

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "sneaky-stink: %s\n", message.c_str());
    return 2;
}

// A player who started the game from a menu has no terminal: tell them in a box as well.
// Nobody watches an offscreen run, and there a box could only hang it.
int failVisibly(const std::string& message) {
    // A web page shows the message itself.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    const bool unattended = (driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 ||
                                                   SDL_strcmp(driver, "dummy") == 0)) ||
                            SDL_strcmp(SDL_GetPlatform(), "Emscripten") == 0;
    if (!unattended)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Sneaky Stink cannot start", message.c_str(),
                                 nullptr);
    return fail(message);
}

// WASD and the arrow keys as joystick axes: -1, 0 or 1 each, exactly 0 when released.
glm::vec2 keyboardAxes() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const float right = (keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) ? 1.0f : 0.0f;
    const float left = (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]) ? 1.0f : 0.0f;
    const float up = (keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) ? 1.0f : 0.0f;
    const float down = (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]) ? 1.0f : 0.0f;
    // Opposite keys cancel out: D and A together give 1 - 1 = 0. Up is positive.
    return {right - left, up - down};
}

class Session {
  public:
    Session(Window& window, InputScript& script, InputDriver* bot, InputRecorder& recorder)
        : window_(window), script_(script), bot_(bot), recorder_(recorder) {}

    // Handles pending window events; false once the player closes the window.
    bool pumpEvents() {
        const glm::ivec2 drawable = window_.drawableSize();
        int windowW = 1, windowH = 1;
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &windowW, &windowH);
        const glm::vec2 toPixels(float(drawable.x) / float(windowW),
                                 float(drawable.y) / float(windowH));
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    return false;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized();
                    // A minimised window, or a page whose tab went to the background.
                    if (e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                        e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        Input::suspended().raise();
                    break;
                // Touches arrive twice, as fingers and as a synthetic mouse: take the fingers.
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        pointerDown(glm::vec2(e.button.x, e.button.y) * toPixels, 0);
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                        UiInput::pointerMove(glm::vec2(e.motion.x, e.motion.y) * toPixels, 0);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        pointerUp(glm::vec2(e.button.x, e.button.y) * toPixels, 0);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    finger(e.tfinger, drawable);
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.scancode == SDL_SCANCODE_SPACE && !e.key.repeat)
                        Input::pressNamed().raise("ActionButton");
                    if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE && !e.key.repeat) {
                        // The recorder listens too, but only the game's own listener keeps the
                        // window open.
                        if (Input::back().size() <= (recorder_.isOpen() ? 1u : 0u)) return false;
                        Input::back().raise();
                    }
                    break;
                case SDL_KEYUP:
                    if (e.key.keysym.scancode == SDL_SCANCODE_SPACE)
                        Input::releaseNamed().raise("ActionButton");
                    break;
                default:
                    break;
            }
        }
        // The keyboard speaks for the joystick only while it is pressed, so a script's axes
        // stay in force when no key is down.
        const glm::vec2 keys = keyboardAxes();
        if (keys != glm::vec2(0) || keyboardHeld_) Input::joystickAxes(keys);
        keyboardHeld_ = keys != glm::vec2(0);
        script_.dispatchUntil(Time::unscaledTime());
        if (bot_) bot_->beforeFrame();
        recorder_.afterInput();
        return true;
    }

    void resized() {
        const glm::ivec2 drawable = window_.drawableSize();
        Canvas::setScreenSize(drawable.x, drawable.y);
    }

  private:
    void finger(const SDL_TouchFingerEvent& f, glm::ivec2 drawable) {
        // SDL gives finger positions as fractions of the window, so they scale by the drawable
        // size directly and not by the mouse factor.
        const glm::vec2 at(f.x * float(drawable.x), f.y * float(drawable.y));
        // The remainder brings SDL's 64-bit id into the range of an int: 2003 becomes 4.
        const int id = static_cast<int>(f.fingerId % 1000) + 1;  // 0 is the mouse
        if (f.type == SDL_FINGERDOWN) pointerDown(at, id);
        if (f.type == SDL_FINGERMOTION) UiInput::pointerMove(at, id);
        if (f.type == SDL_FINGERUP) pointerUp(at, id);
    }

    void pointerDown(glm::vec2 at, int id) {
        // The recorder is given the receiver as found before the press is delivered, so nothing
        // the press sets off can change the answer.
        recorder_.pointerDown(id, UiInput::receiverAt(at));
        UiInput::pointerDown(at, id);
    }

    void pointerUp(glm::vec2 at, int id) {
        recorder_.pointerUp(id);
        UiInput::pointerUp(at, id);
    }

    Window& window_;
    InputScript& script_;
    InputDriver* bot_;
    InputRecorder& recorder_;
    bool keyboardHeld_ = false;
};

}  // namespace

int runWindowed(const Options& options, InputDriver* bot) {
    InputScript script;
    std::string error;
    if (!options.inputScript.empty() && !script.load(options.inputScript, error))
        return fail(error);
    if (!SceneManager::loadBuildList(error)) return failVisibly(error);
    const std::string prefsPath = storePath(options, error);
    if (prefsPath.empty()) return fail(error);
    if (!checkOutputs(options, prefsPath, error)) return fail(error);
    if (!options.tracePath.empty()) Trace::hold();
    InputRecorder recorder;
    if (!openRecording(recorder, options, error)) return fail(error);

    Window window;
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    // The launch scene's backdrop, so that the splash is there from the first frame.
    windowOptions.firstFrameColour = {0.42f, 0.18f, 0.78f, 1};
    if (std::optional<std::string> why = window.open(windowOptions))
        return failVisibly("cannot open a window (" + *why +
                           "); run with --headless, or under xvfb-run for a virtual display");
    window.setIcon(SceneManager::assetsDir() + "/icons/sneaky-stink-64.png");
    {
        Renderer renderer(window);
        if (std::optional<std::string> why = renderer.init()) return failVisibly(*why);
        Audio::useBackend(SdlMixerAudio::open());
        Haptics::useBackend(SdlHaptics::open());
        Random::seed(options.seed);
        Time::reset();
        Prefs::open(prefsPath);

        int exitCode = 0;
        {
            World world;
            Session session(window, script, bot, recorder);
            session.resized();
            std::vector<std::string> errors;
            if (!SceneManager::loadNow(options.scene.empty() ? "0" : options.scene, errors)) {
                std::string message;
                for (const std::string& line : errors)
                    message += (message.empty() ? "" : "\n") + line;
                exitCode = failVisibly(message);
            } else if (!options.tracePath.empty() && !Trace::open(options.tracePath, error)) {
                exitCode = fail("--trace: " + error);
            }
            SceneRenderer sceneRenderer(renderer);
            Uint64 last = SDL_GetPerformanceCounter();
            const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
            double owed = 0;  // real time not yet stepped, while recording
            // One frame: input, the world's step and drawing; false once the run is over.
            const auto frame = [&]() -> bool {
                if (exitCode != 0) return false;
                const Uint64 now = SDL_GetPerformanceCounter();
                const double dt = static_cast<double>(now - last) / frequency;
                last = now;
                bool open = true;
                if (recorder.isOpen()) {
                    // A recording replays headless on the fixed step, input taken before each
                    // step, so play runs the same way; a slow machine slows the game down
                    // rather than catching up without end.
                    owed = std::min(owed + dt, 4 * options.dt);
                    for (; open && owed >= options.dt; owed -= options.dt)
                        if ((open = session.pumpEvents()))
                            world.step(static_cast<float>(options.dt));
                } else if ((open = session.pumpEvents())) {
                    world.step(static_cast<float>(dt));
                }
                if (!open) return false;
                sceneRenderer.draw();
                if (!options.screenshotPath.empty() &&
                    Time::unscaledTime() >= options.screenshotAt) {
                    if (std::optional<std::string> why = window.savePng(options.screenshotPath))
                        exitCode = fail(*why);
                    return false;
                }
                window.swap();
                return true;
            };
            exitCode = Browser::runMainLoop(frame, [&exitCode] { return exitCode; });
        }
        // A run whose scene failed leaves an earlier recording alone.
        if (exitCode == 0 && !recorder.close(error)) exitCode = fail("--record: " + error);
        if (const std::optional<std::string> failure = Trace::failure())
            if (exitCode == 0) exitCode = fail("--trace: " + *failure);
        Trace::close();
        Audio::useBackend(nullptr);
        Haptics::useBackend(nullptr);
        Prefs::close();
        return exitCode;
    }
}

}  // namespace platform
