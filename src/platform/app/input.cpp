/*
 * Keeps one shared event behind each accessor as a function-local static, built on first use, so
 * code that adds a listener during static initialisation still finds a constructed event, the same
 * one the sender reaches.
 */
#include "platform/app/input.h"

namespace platform {

Event<const std::string&>& Input::pressNamed() {
    static Event<const std::string&> event;
    return event;
}

Event<const std::string&>& Input::releaseNamed() {
    static Event<const std::string&> event;
    return event;
}

Event<const std::string&>& Input::tapNamed() {
    static Event<const std::string&> event;
    return event;
}

Event<glm::vec2>& Input::tapAt() {
    static Event<glm::vec2> event;
    return event;
}

Event<>& Input::back() {
    static Event<> event;
    return event;
}

Event<>& Input::suspended() {
    static Event<> event;
    return event;
}

}  // namespace platform
