/*
 * Small vector helpers that give a defined answer where plain normalizing or turning would divide
 * by a length near zero.
 */
#include "platform/math/vector_math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace platform {

namespace {
constexpr float kNormalizeEpsilon = 1e-5f;
}

glm::vec3 normalizeSafe(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > kNormalizeEpsilon ? v / length : glm::vec3(0);
}

bool approximatelyEqual(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

glm::vec3 slerpDirection(const glm::vec3& a, const glm::vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float lengthA = glm::length(a);
    const float lengthB = glm::length(b);
    if (lengthA <= kNormalizeEpsilon || lengthB <= kNormalizeEpsilon) return a + (b - a) * t;

    const glm::vec3 from = a / lengthA;
    const glm::vec3 to = b / lengthB;
    // Rounding can put the dot product of two unit vectors just past 1, where acos would give NaN.
    const float cosAngle = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    const float length = lengthA + (lengthB - lengthA) * t;

    // The unit vector perpendicular to from, in the plane of the turn.
    glm::vec3 across = to - from * cosAngle;
    const float acrossLength = glm::length(across);
    if (acrossLength > 1e-6f) {
        across /= acrossLength;
    } else if (cosAngle > 0) {
        // The same direction leaves no plane to turn in and no angle to turn by, so just the
        // length changes.
        return from * length;
    } else {
        across = glm::cross(glm::vec3(0, 1, 0), from);
        // Here from lies almost along up, so their cross product is too short to normalize; x is
        // then well away from it.
        if (glm::dot(across, across) < 1e-6f) across = glm::cross(glm::vec3(1, 0, 0), from);
        across = glm::normalize(across);
    }
    const float angle = std::acos(cosAngle) * t;
    return (from * std::cos(angle) + across * std::sin(angle)) * length;
}

}  // namespace platform
