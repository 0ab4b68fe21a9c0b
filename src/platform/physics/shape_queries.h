#pragma once

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/physics_world.h"

namespace platform {

// A shape placed in the world.
struct PlacedShape {
    ColliderShape shape;
    glm::vec3 position;
    glm::quat rotation;
};

struct ShapeRayHit {
    float distance;
    glm::vec3 normal;
};

// Where a ray (unit direction) first enters the shape within maxDistance; none when the origin
// is inside.
std::optional<ShapeRayHit> intersectRay(const PlacedShape& placed, const glm::vec3& origin,
                                        const glm::vec3& direction, float maxDistance);

// True when the sphere touches or overlaps the shape.
bool overlapsSphere(const PlacedShape& placed, const glm::vec3& center, float radius);

}  // namespace platform
