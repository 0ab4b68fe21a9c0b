#pragma once

#include <glm/vec3.hpp>

namespace platform {

// v scaled to length 1, or the zero vector when v is no longer than 1e-5.
glm::vec3 normalizeSafe(const glm::vec3& v);

// True when the squared length of a - b is below 1e-10.
bool approximatelyEqual(const glm::vec3& a, const glm::vec3& b);

// Turns a toward b by the fraction t (clamped to [0, 1]) of the angle between them, the length
// going linearly from |a| to |b|. Opposite vectors turn about world up (about x when they lie
// along up); if either is (near) zero the vectors are blended linearly.
glm::vec3 slerpDirection(const glm::vec3& a, const glm::vec3& b, float t);

}  // namespace platform
