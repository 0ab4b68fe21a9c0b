#pragma once

#include <glm/vec3.hpp>

namespace platform {

// Critically damped step from current toward target over dt seconds, without a speed limit.
// smoothTime is roughly the seconds to get there (at least 0.0001); velocity is carried between
// calls in units per second. dt <= 0 leaves everything as it is. Never passes the target.
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float dt);

}  // namespace platform
