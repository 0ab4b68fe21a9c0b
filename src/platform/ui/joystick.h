#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace platform {

// The on-screen joystick. A pointer that goes down on its rectangle holds it: the axes are the
// pointer's offset from the rectangle's centre divided by handleRange, kept inside the unit
// circle. While no pointer holds it, it reads Input::joystickAxes() (keyboard, scripts), also
// kept inside the unit circle. At rest both axes are exactly 0.
class Joystick : public Component, public PointerHandler {
  public:
    float handleRange = 100.0f;  // canvas units from the centre to full deflection
    Ref<RectTransform> knob;     // when set, its anchored position follows knobOffset()

    float Horizontal() const { return axes().x; }
    float Vertical() const { return axes().y; }
    glm::vec2 axes() const;
    // Where the knob is drawn, in canvas units from the centre, y up.
    glm::vec2 knobOffset() const { return axes() * handleRange; }
    bool held() const { return pointer_.has_value(); }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onAwake() override;
    void onLateUpdate() override;
    void onDisable() override;

    static void Reflect(TypeBuilder<Joystick>& type);

  private:
    void follow(glm::vec2 screenPoint);
    void moveKnob();

    std::optional<int> pointer_;
    glm::vec2 pointerAxes_{0.0f};
};

}  // namespace platform
