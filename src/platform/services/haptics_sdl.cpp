/*
 * Turns each pulse into a motor run of fixed strength and length, through an SDL haptic device or,
 * in a web build, the browser's vibration. The open step picks the route once, and the device
 * record keeps it: a null SDL handle means the browser. An SDL-backed object owns both its handle
 * and one start of SDL's haptic subsystem, and its destructor gives both back. When neither route
 * works, the caller gets a recording backend instead.
 */
#include "platform/services/haptics_sdl.h"

#include <SDL.h>

#include <string>

#include "platform/app/log.h"
#include "platform/services/haptics_recording.h"
#include "platform/services/haptics_trace.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A phone's browser buzzes through navigator.vibrate; SDL finds no haptic device in a page.
EM_JS(int, browserCanVibrate, (), { return typeof navigator.vibrate == 'function' ? 1 : 0; });
EM_JS(void, browserVibrate, (int milliseconds), { navigator.vibrate(milliseconds); });
#endif

namespace platform {

namespace {

struct Rumble {
    float strength;  // [0, 1]
    Uint32 milliseconds;
};

// Stronger pulses are both harder and longer, so the three stay apart on weak motors.
Rumble rumbleOf(HapticStrength strength) {
    switch (strength) {
        case HapticStrength::Light:
            return {0.35f, 20};
        case HapticStrength::Medium:
            return {0.65f, 40};
        case HapticStrength::Heavy:
            return {1.0f, 70};
    }
    // Reached only by a value outside the enumerators; it gives a pulse of no strength and no
    // length.
    return {0, 0};
}

}  // namespace

struct SdlHaptics::Device {
    SDL_Haptic* haptic;  // none when the browser vibrates
    // Pulses come every frame of an action: a broken motor is reported once, not per frame.
    bool failureLogged = false;
};

std::unique_ptr<HapticsBackend> SdlHaptics::open() {
    auto fallback = [](const std::string& why) -> std::unique_ptr<HapticsBackend> {
        logLine("haptics: no rumble device (" + why + "); pulses are traced, not felt");
        return std::make_unique<RecordingHaptics>();
    };
#ifdef __EMSCRIPTEN__
    if (browserCanVibrate())
        return std::unique_ptr<HapticsBackend>(
            new SdlHaptics(std::make_unique<Device>(Device{nullptr})));
#endif
    // SDL counts subsystem starts, so this one is matched by exactly one quit: below when no
    // device can rumble, otherwise in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return fallback(SDL_GetError());
    int count = SDL_NumHaptics();
    for (int i = 0; i < count; ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0)
            return std::unique_ptr<HapticsBackend>(
                new SdlHaptics(std::make_unique<Device>(Device{haptic})));
        SDL_HapticClose(haptic);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return fallback(count == 0 ? std::string("no haptic device")
                               : std::to_string(count) + " haptic devices, none can rumble");
}

SdlHaptics::SdlHaptics(std::unique_ptr<Device> device) : device_(std::move(device)) {}

SdlHaptics::~SdlHaptics() {
    // The browser route returned from open() before SDL's haptics were started, so there is
    // nothing to close or quit.
    if (!device_->haptic) return;
    SDL_HapticClose(device_->haptic);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::pulse(HapticStrength strength) {
    traceHaptic(strength);
    Rumble rumble = rumbleOf(strength);
#ifdef __EMSCRIPTEN__
    if (!device_->haptic) {
        // Only the length reaches the browser: Medium becomes a 40 ms buzz and its 0.65 is
        // dropped.
        browserVibrate(static_cast<int>(rumble.milliseconds));
        return;
    }
#endif
    if (SDL_HapticRumblePlay(device_->haptic, rumble.strength, rumble.milliseconds) != 0 &&
        !device_->failureLogged) {
        device_->failureLogged = true;
        logError(std::string("haptics: rumble failed: ") + SDL_GetError());
    }
}

}  // namespace platform
