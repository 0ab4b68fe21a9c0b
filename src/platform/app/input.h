#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/object/event.h"

namespace platform {

// Input that does not come from a pointer on the screen: keyboard axes and scripted events.
// The interface layer turns named presses and taps into real pointer events on its widgets.
class Input {
  public:
    // Joystick axes from the keyboard or a script, each in -1..1; (0, 0) when released.
    static glm::vec2 joystickAxes() { return joystick_; }
    static void joystickAxes(glm::vec2 value) { joystick_ = glm::clamp(value, -1.0f, 1.0f); }

    // A press, release or tap of the interface object with this name.
    static Event<const std::string&>& pressNamed();
    static Event<const std::string&>& releaseNamed();
    static Event<const std::string&>& tapNamed();
    // A tap at a point of the reference canvas (1080 x 1920, origin top left).
    static Event<glm::vec2>& tapAt();
    // The system's back key (Escape on a desktop). With no listener the windowed game quits.
    static Event<>& back();
    // The player left the game: its window was minimised or hidden (a page's tab went to the
    // background). The game pauses.
    static Event<>& suspended();

  private:
    static inline glm::vec2 joystick_{0};
};

}  // namespace platform
