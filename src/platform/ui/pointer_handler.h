#pragma once

#include <glm/glm.hpp>

namespace platform {

class GameObject;

// One pointer event as handlers receive it; valid during the call only.
struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f};       // screen pixels, origin top left
    glm::vec2 pressPosition{0.0f};  // where this pointer went down
    GameObject* hit = nullptr;      // the element under the pointer, or null
};

// Implemented by components that react to pointers. A pointer's events go to the handlers of the
// nearest object, from the element hit upwards, that has an enabled handler: down and up to the
// object pressed, drag while it is held, click when it is released over that same object.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
};

}  // namespace platform
