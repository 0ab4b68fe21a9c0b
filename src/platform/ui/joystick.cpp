/*
 * Turns a held pointer or the general input axes into a deflection and moves the knob to match.
 * pointer_ names the finger in charge: down claims it, drag and up from another id are ignored,
 * and up or disabling clears it together with pointerAxes_. The knob is placed from axes(), so it
 * shows what callers read.
 */
#include "platform/ui/joystick.h"

#include <string>

#include "platform/app/input.h"
#include "platform/app/log.h"
#include "platform/object/game_object.h"
#include "platform/ui/ui_input.h"

namespace platform {

namespace {

glm::vec2 insideUnitCircle(glm::vec2 v) {
    const float length = glm::length(v);
    // Short vectors pass unchanged, which also keeps a zero length out of the division; (3, 4)
    // becomes (0.6, 0.8).
    return length > 1.0f ? v / length : v;
}

}  // namespace

glm::vec2 Joystick::axes() const {
    // Comes before the pointer check, so it gives zero even while a finger holds the joystick.
    if (UiInput::isCapturedAway(gameObject())) return glm::vec2(0);
    return pointer_ ? pointerAxes_ : insideUnitCircle(Input::joystickAxes());
}

void Joystick::onAwake() {
    if (handleRange <= 0)
        logError("Joystick on '" + gameObject().name + "': handleRange " +
                 std::to_string(handleRange) + " must be above 0; the pointer does not move it");
    if (!gameObject().getComponent<RectTransform>())
        logError("Joystick on '" + gameObject().name +
                 "': no RectTransform, so no pointer can reach it");
}

void Joystick::follow(glm::vec2 screenPoint) {
    const RectTransform* rect = gameObject().getComponent<RectTransform>();
    const std::optional<glm::vec2> local = rect ? rect->screenToLocal(screenPoint) : std::nullopt;
    if (!local || handleRange <= 0) {
        pointerAxes_ = glm::vec2(0);
        return;
    }
    // With handleRange 100, a pointer 50 right of the centre gives (0.5, 0) and one 200 right
    // gives (1, 0).
    pointerAxes_ = insideUnitCircle((*local - rect->localRect().centre()) / handleRange);
}

void Joystick::onPointerDown(const PointerEvent& event) {
    if (pointer_) return;  // the first finger keeps it
    pointer_ = event.pointerId;
    follow(event.position);
    moveKnob();
}

void Joystick::onPointerDrag(const PointerEvent& event) {
    // An empty pointer_ differs from every id, so a drag with nothing held stops here too.
    if (pointer_ != event.pointerId) return;
    follow(event.position);
    moveKnob();
}

void Joystick::onPointerUp(const PointerEvent& event) {
    if (pointer_ != event.pointerId) return;
    pointer_.reset();
    pointerAxes_ = glm::vec2(0);
    moveKnob();
}

void Joystick::onLateUpdate() {
    moveKnob();  // keyboard and scripted axes move the knob too
}

void Joystick::onDisable() {
    pointer_.reset();
    pointerAxes_ = glm::vec2(0);
    moveKnob();
}

void Joystick::moveKnob() {
    if (RectTransform* k = knob.get()) k->anchoredPosition(knobOffset());
}

void Joystick::Reflect(TypeBuilder<Joystick>& type) {
    type.field("handleRange", &Joystick::handleRange).field("knob", &Joystick::knob);
}

REGISTER_COMPONENT(Joystick);

}  // namespace platform
