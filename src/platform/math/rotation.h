#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {

// The rotation whose +z is forward and whose +y is as close to up as possible. A (near) zero
// forward gives the identity; a forward along up gives the shortest turn from +z to forward.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

// Yaw is the turn about world up in degrees: yaw 0 points along +z, yaw 90 along +x.
// The horizontal unit direction (sin a, 0, cos a) of a yaw.
glm::vec3 directionFromYaw(float degrees);
// The yaw of a direction's horizontal part, in [0, 360); 0 for a vertical or zero direction.
float yawOf(const glm::vec3& direction);
// The yaw of a rotation as its Euler angles report it (yaw applied last), in [0, 360).
float yawOf(const glm::quat& rotation);

}  // namespace platform
