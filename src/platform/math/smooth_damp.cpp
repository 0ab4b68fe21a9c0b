#include "platform/math/smooth_damp.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace platform {

glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float dt) {
    // Even with x = 0 the formula below would rebuild current as target + change, which is not
    // exact in floats: a paused frame must not move anything.
    if (!(dt > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // A cheap, close fit of exp(-x).
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    glm::vec3 result = target + (change + temp) * e;
    if (glm::dot(target - current, result - target) > 0) {
        result = target;
        velocity = glm::vec3(0);
    }
    return result;
}

}  // namespace platform
