#include "platform/physics/character_mover.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/physics/bullet_world.h"

namespace platform {
namespace {

// The gap kept between the capsule and what it meets, so that the next sweep starts clear.
constexpr float kSkin = 0.01f;
constexpr int kSlideIterations = 4;
constexpr int kPushOutIterations = 4;
constexpr float kMinMotion = 1e-5f;
// How far beyond a contact the ground is probed; exceeds the rounding of box edges.
constexpr float kLedgeProbe = 0.05f;

bool blocks(const BulletWorld& world, std::uint32_t self, const btBroadphaseProxy* proxy) {
    const std::uint32_t index =
        BulletWorld::indexOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return index != self && !world.colliders[index].isTrigger && !world.isIgnored(self, index);
}

struct SweepTest : btCollisionWorld::ClosestConvexResultCallback {
    SweepTest(const BulletWorld& bullet, std::uint32_t self, const btVector3& from,
              const btVector3& to)
        : ClosestConvexResultCallback(from, to),
          world(bullet),
          selfIndex(self),
          direction((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(world, selfIndex, proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        // Surfaces the capsule moves along or away from must not hold it: it starts touching
        // the ground and the walls it slides on.
        if (normal.dot(direction) >= -1e-4f) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const BulletWorld& world;
    std::uint32_t selfIndex;
    btVector3 direction;
};

struct NearestContact : btCollisionWorld::ContactResultCallback {
    NearestContact(const BulletWorld& bullet, std::uint32_t self, const btCollisionObject* own)
        : world(bullet), selfIndex(self), object(own) {
        m_closestDistanceThreshold = kSkin;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(world, selfIndex, proxy);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int,
                             int, const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() < distance) {
            distance = point.getDistance();
            // The normal points from the second object toward the first.
            const btVector3 normal = point.m_normalWorldOnB;
            away = toGlm(first->getCollisionObject() == object ? normal : -normal);
        }
        return 0;
    }

    const BulletWorld& world;
    std::uint32_t selfIndex;
    const btCollisionObject* object;
    float distance = kSkin;
    glm::vec3 away{0.0f};
};

struct SweepHit {
    float distance;
    glm::vec3 normal;
    glm::vec3 point;
    std::uint32_t collider;
};

// The capsule swept along motion and kSkin beyond it, so that a move never ends closer than the
// skin: a sweep starting in contact would pass through.
std::optional<SweepHit> sweep(const BulletWorld& world, std::uint32_t self, const glm::vec3& from,
                              const glm::vec3& motion) {
    const auto& shape = static_cast<const btConvexShape&>(*world.colliders[self].shape);
    const float length = glm::length(motion);
    const glm::vec3 reach = motion * ((length + kSkin) / length);
    const btTransform start(btQuaternion::getIdentity(), toBullet(from));
    const btTransform end(btQuaternion::getIdentity(), toBullet(from + reach));
    SweepTest test(world, self, start.getOrigin(), end.getOrigin());
    world.world.convexSweepTest(&shape, start, end, test);
    if (!test.hasHit()) return std::nullopt;
    return SweepHit{test.m_closestHitFraction * (length + kSkin),
                    glm::normalize(toGlm(test.m_hitNormalWorld)), toGlm(test.m_hitPointWorld),
                    BulletWorld::indexOf(test.m_hitCollisionObject)};
}

// A steep contact may be the rim of level ground, such as the edge of a step, which the capsule
// can stand on: look at the surface just beyond the contact, straight down.
bool isLedge(const BulletWorld& world, const SweepHit& hit, float walkableNormalY) {
    const glm::vec3 beyond{-hit.normal.x, 0.0f, -hit.normal.z};
    const float length = glm::length(beyond);
    if (length < 1e-4f) return false;
    const glm::vec3 above =
        hit.point + beyond * (kLedgeProbe / length) + glm::vec3{0.0f, kLedgeProbe, 0.0f};
    const auto surface = intersectRay(world.colliders[hit.collider].placed, above,
                                      {0.0f, -1.0f, 0.0f}, 2.0f * kLedgeProbe);
    return surface && surface->normal.y >= walkableNormalY;
}

}  // namespace

CharacterMover::CharacterMover(PhysicsWorld& world, const CharacterDef& def)
    : world_(world),
      position_(def.position),
      halfHeight_(std::max(def.height, 2.0f * def.radius) * 0.5f),
      stepOffset_(std::max(def.stepOffset, 0.0f)),
      walkableNormalY_(std::cos(glm::radians(std::clamp(def.slopeLimit, 0.0f, 90.0f)))) {
    ColliderDef collider;
    collider.shape = CapsuleShape{def.radius, def.height};
    collider.position = def.position;
    collider.layer = def.layer;
    collider.motion = Motion::Kinematic;
    collider.userId = def.userId;
    collider_ = world_.add(collider);
}

CharacterMover::~CharacterMover() {
    world_.remove(collider_);
}

MoveResult CharacterMover::move(const glm::vec3& displacement) {
    if (!world_.isEnabled(collider_)) return MoveResult{position_};
    const glm::vec3 start = pushedOut(position_);
    const bool movingAcross =
        glm::length(glm::vec3{displacement.x, 0.0f, displacement.z}) > kMinMotion;
    const float step = grounded_ && movingAcross ? stepOffset_ : 0.0f;
    Attempt attempt = tryMove(start, displacement, step);
    // A step must land on ground: one that comes down on a slope or a rim too steep or too high
    // would let small moves climb anything, or rock the character at the foot of a ledge.
    if (step > 0.0f && attempt.slipped) attempt = tryMove(start, displacement, 0.0f);
    place(attempt.result.position);
    grounded_ = attempt.result.grounded;
    return attempt.result;
}

CharacterMover::Attempt CharacterMover::tryMove(glm::vec3 position, const glm::vec3& displacement,
                                                float step) const {
    Attempt attempt;
    MoveResult& result = attempt.result;
    // Ground is what lies within the step offset of the feet; a rim any higher is a wall.
    const float groundTop = position.y - halfHeight_ + stepOffset_ + kSkin;
    const glm::vec3 across{displacement.x, 0.0f, displacement.z};
    const float rise = std::max(displacement.y, 0.0f);
    float stepped = 0.0f;
    if (step + rise > 0.0f) {
        const float startY = position.y;
        slide(position, {0.0f, step + rise, 0.0f}, Pass::Up, groundTop, result);
        stepped = std::min(position.y - startY, step);
    }
    if (glm::length(across) > kMinMotion) slide(position, across, Pass::Side, groundTop, result);
    const float drop = stepped + std::max(-displacement.y, 0.0f);
    if (drop > 0.0f) {
        attempt.slipped = slide(position, {0.0f, -drop, 0.0f}, Pass::Down, groundTop, result);
    }
    result.position = position;
    return attempt;
}

void CharacterMover::setPosition(const glm::vec3& position) {
    place(position);
    grounded_ = false;
}

bool CharacterMover::slide(glm::vec3& position, glm::vec3 motion, Pass pass, float groundTop,
                           MoveResult& result) const {
    const BulletWorld& world = *world_.bullet_;
    glm::vec3 planes[kSlideIterations];
    int planeCount = 0;
    bool slipped = false;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = glm::length(motion);
        if (length < kMinMotion) return slipped;
        const glm::vec3 direction = motion / length;
        const auto hit = sweep(world, collider_.index, position, motion);
        if (!hit) {
            position += motion;
            return slipped;
        }
        // Stop kSkin short of the surface, measured along its normal; at grazing angles that
        // would mean backing up far, so the approach is floored.
        const float approach = std::max(-glm::dot(direction, hit->normal), 0.1f);
        const float travel = std::clamp(hit->distance - kSkin / approach, 0.0f, length);
        position += direction * travel;

        const bool walkable = hit->point.y <= groundTop &&
                              (hit->normal.y >= walkableNormalY_ ||
                               (pass == Pass::Down && isLedge(world, *hit, walkableNormalY_)));
        if (walkable) {
            result.grounded = true;
        } else if (hit->normal.y <= -walkableNormalY_) {
            result.above = true;
        } else {
            result.sides = true;
        }
        if (pass == Pass::Up || (pass == Pass::Down && walkable)) return slipped;
        slipped = slipped || !walkable;

        glm::vec3 normal = hit->normal;
        motion = direction * (length - travel);
        if (pass == Pass::Side && walkable && normal.y > 1e-3f) {
            // Up a ramp at the pace of level ground.
            motion.y = -(motion.x * normal.x + motion.z * normal.z) / normal.y;
        } else {
            // Walls turn sideways motion along them without lifting or sinking the character.
            if (pass == Pass::Side) {
                const glm::vec3 flat{normal.x, 0.0f, normal.z};
                if (glm::length(flat) > 1e-3f) normal = glm::normalize(flat);
            }
            motion -= normal * glm::dot(motion, normal);
        }
        // In a corner the motion left runs along the crease of the two walls, or nowhere.
        for (int p = 0; p < planeCount; ++p) {
            if (glm::dot(motion, planes[p]) >= 0.0f) continue;
            const glm::vec3 crease = glm::cross(planes[p], normal);
            const float creaseLength = glm::length(crease);
            if (creaseLength < 1e-4f) return slipped;
            motion = crease / creaseLength * glm::dot(motion, crease / creaseLength);
            break;
        }
        planes[planeCount++] = normal;
    }
    return slipped;
}

glm::vec3 CharacterMover::pushedOut(glm::vec3 position) {
    BulletWorld& world = *world_.bullet_;
    btCollisionObject& object = *world.colliders[collider_.index].object;
    for (int i = 0; i < kPushOutIterations; ++i) {
        object.getWorldTransform().setOrigin(toBullet(position));
        NearestContact contact(world, collider_.index, &object);
        world.world.contactTest(&object, contact);
        if (contact.distance >= kSkin * 0.5f) break;
        position += contact.away * (kSkin - contact.distance);
    }
    return position;
}

void CharacterMover::place(const glm::vec3& position) {
    position_ = position;
    world_.setPose(collider_, position, glm::quat{1.0f, 0.0f, 0.0f, 0.0f});
}

}  // namespace platform
