/*
 * Answers ray and sphere queries against one placed box, sphere or capsule. Both entry points
 * first carry the query into the shape's own frame, where the shape is centred at zero and lined
 * up with the axes, then pick the maths for the variant's current type. The conjugate stands in
 * for the inverse rotation, so rotations must be unit quaternions. Distances then survive the move
 * unchanged, and only a hit normal has to be turned back to world space.
 */
#include "platform/physics/shape_queries.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace platform {
namespace {

// Half the distance between the two cap centres: radius 0.5 and height 2 give 0.5. A height below
// twice the radius gives 0, which leaves a plain sphere.
float capsuleHalfSegment(const CapsuleShape& capsule) {
    return std::max(capsule.height * 0.5f - capsule.radius, 0.0f);
}

// Local-space ray against a sphere at c; none when the origin is inside.
std::optional<ShapeRayHit> raySphere(const glm::vec3& origin, const glm::vec3& direction,
                                     const glm::vec3& c, float radius) {
    const glm::vec3 offset = origin - c;
    const float b = glm::dot(offset, direction);
    const float outside = glm::dot(offset, offset) - radius * radius;
    if (outside < 0.0f || radius <= 0.0f) return std::nullopt;
    // With a unit direction, the hit distance solves t² + 2bt + outside = 0. From 5 units away,
    // straight at a sphere of radius 1, b is -5, outside 24 and the discriminant 1, so t is 4. A
    // positive b means the ray is heading away.
    const float discriminant = b * b - outside;
    if (b > 0.0f || discriminant < 0.0f) return std::nullopt;
    const float t = -b - std::sqrt(discriminant);
    return ShapeRayHit{t, (origin + direction * t - c) / radius};
}

// Clips the ray against the three pairs of parallel faces: it is in the box from the latest entry
// to the earliest exit, and the axis of that latest entry gives the normal.
std::optional<ShapeRayHit> rayBox(const glm::vec3& origin, const glm::vec3& direction,
                                  const glm::vec3& half) {
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    glm::vec3 normal{0.0f};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces never crosses them, so it misses unless it starts between
        // them; skipping the axis also avoids dividing by zero.
        if (direction[axis] == 0.0f) {
            if (std::abs(origin[axis]) > half[axis]) return std::nullopt;
            continue;
        }
        const float inverse = 1.0f / direction[axis];
        float near = (-half[axis] - origin[axis]) * inverse;
        float far = (half[axis] - origin[axis]) * inverse;
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            normal = glm::vec3{0.0f};
            normal[axis] = direction[axis] > 0.0f ? -1.0f : 1.0f;
        }
        leave = std::min(leave, far);
    }
    // A negative entry means the origin is inside the box or the box lies behind it.
    if (enter > leave || enter < 0.0f) return std::nullopt;
    return ShapeRayHit{enter, normal};
}

float distanceToSegment(const glm::vec3& p, float halfSegment) {
    const float y = std::clamp(p.y, -halfSegment, halfSegment);
    return glm::length(p - glm::vec3{0.0f, y, 0.0f});
}

// The capsule is the union of a side tube and two end spheres, and the origin lies outside all
// of them, so the first entry is the earliest entry into any of them.
std::optional<ShapeRayHit> rayCapsule(const glm::vec3& origin, const glm::vec3& direction,
                                      const CapsuleShape& capsule) {
    const float half = capsuleHalfSegment(capsule);
    const float r = capsule.radius;
    if (r <= 0.0f || distanceToSegment(origin, half) < r) return std::nullopt;
    std::optional<ShapeRayHit> best;
    const float a = direction.x * direction.x + direction.z * direction.z;
    // A ray running almost along y can only enter through a cap, and dividing by a tiny a would be
    // unstable.
    if (a > 1e-12f) {
        const float b = origin.x * direction.x + origin.z * direction.z;
        const float c = origin.x * origin.x + origin.z * origin.z - r * r;
        const float discriminant = b * b - a * c;
        if (discriminant >= 0.0f) {
            const float t = (-b - std::sqrt(discriminant)) / a;
            const glm::vec3 p = origin + direction * t;
            // The formula treats the tube as endless, so entries beyond the segment are dropped
            // and left to the caps.
            if (t >= 0.0f && std::abs(p.y) <= half) {
                best = ShapeRayHit{t, glm::vec3{p.x, 0.0f, p.z} / r};
            }
        }
    }
    for (float y : {-half, half}) {
        const auto cap = raySphere(origin, direction, {0.0f, y, 0.0f}, r);
        if (cap && (!best || cap->distance < best->distance)) best = cap;
    }
    return best;
}

}  // namespace

std::optional<ShapeRayHit> intersectRay(const PlacedShape& placed, const glm::vec3& origin,
                                        const glm::vec3& direction, float maxDistance) {
    const glm::quat toLocal = glm::conjugate(placed.rotation);
    const glm::vec3 localOrigin = toLocal * (origin - placed.position);
    const glm::vec3 localDirection = toLocal * direction;
    std::optional<ShapeRayHit> hit = std::visit(
        [&](const auto& shape) -> std::optional<ShapeRayHit> {
            using Shape = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<Shape, BoxShape>) {
                return rayBox(localOrigin, localDirection, shape.halfExtents);
            } else if constexpr (std::is_same_v<Shape, SphereShape>) {
                return raySphere(localOrigin, localDirection, glm::vec3{0.0f}, shape.radius);
            } else {
                return rayCapsule(localOrigin, localDirection, shape);
            }
        },
        placed.shape);
    if (!hit || hit->distance > maxDistance) return std::nullopt;
    hit->normal = placed.rotation * hit->normal;
    return hit;
}

bool overlapsSphere(const PlacedShape& placed, const glm::vec3& center, float radius) {
    const glm::vec3 local = glm::conjugate(placed.rotation) * (center - placed.position);
    return std::visit(
        [&](const auto& shape) {
            using Shape = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<Shape, BoxShape>) {
                // A centre inside the box clamps to itself, so the gap is zero and it counts as
                // overlapping.
                const glm::vec3 closest = glm::clamp(local, -shape.halfExtents, shape.halfExtents);
                const glm::vec3 gap = local - closest;
                return glm::dot(gap, gap) <= radius * radius;
            } else if constexpr (std::is_same_v<Shape, SphereShape>) {
                return glm::length(local) <= radius + shape.radius;
            } else {
                return distanceToSegment(local, capsuleHalfSegment(shape)) <= radius + shape.radius;
            }
        },
        placed.shape);
}

}  // namespace platform
