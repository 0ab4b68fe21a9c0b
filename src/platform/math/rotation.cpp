#include "platform/math/rotation.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

namespace platform {

namespace {

glm::quat shortestTurnFromZ(const glm::vec3& to) {
    const float cosAngle = to.z;
    if (cosAngle < -1 + 1e-6f) return glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    const glm::vec3 axis = glm::cross(glm::vec3(0, 0, 1), to);
    return glm::normalize(glm::quat(1 + cosAngle, axis.x, axis.y, axis.z));
}

}  // namespace

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float forwardLength = glm::length(forward);
    if (forwardLength <= 1e-5f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / forwardLength;
    glm::vec3 right = glm::cross(up, f);
    const float rightLength = glm::length(right);
    if (rightLength <= 1e-6f) return shortestTurnFromZ(f);
    right /= rightLength;
    return glm::quat_cast(glm::mat3(right, glm::cross(f, right), f));
}

glm::vec3 directionFromYaw(float degrees) {
    // The single precision factor the game's own angle code uses, so both agree to the bit.
    const float radians = degrees * 0.017453292f;
    return {std::sin(radians), 0, std::cos(radians)};
}

float yawOf(const glm::vec3& direction) {
    if (direction.x == 0 && direction.z == 0) return 0;
    float degrees = glm::degrees(std::atan2(direction.x, direction.z));
    if (degrees < 0) degrees += 360;
    // A tiny negative angle rounds up to 360 itself.
    return degrees < 360 ? degrees : 0;
}

float yawOf(const glm::quat& rotation) {
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    if (forward.x * forward.x + forward.z * forward.z > 1e-8f) return yawOf(forward);
    // Looking straight up or down: the yaw then shows in where +x went.
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    return yawOf(glm::vec3(-right.z, 0, right.x));
}

}  // namespace platform
