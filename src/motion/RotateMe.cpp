/*
 * Adds a small turn to the local rotation on each update, in proportion to the frame time.
 */
#include "motion/RotateMe.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/loop/time.h"

REGISTER_COMPONENT(RotateMe);

void RotateMe::Reflect(platform::TypeBuilder<RotateMe>& type) {
    type.field("speed", &RotateMe::speed);
}

void RotateMe::onUpdate() {
    // At the default speed a step of 0.05 seconds turns 1 degree.
    const float degrees = platform::Time::deltaTime() * speed;
    // Multiplying on the right applies the turn about the object's own axis, not its parent's.
    transform().localRotation(transform().localRotation() *
                              glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}
