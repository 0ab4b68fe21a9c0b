#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {

struct BulletWorld;

// Names one collider of one world. Once the collider is removed its id names nothing, ever.
struct ColliderId {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t generation = 0;
    friend bool operator==(ColliderId, ColliderId) = default;
};

// Bit n selects layer n (0-31).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

struct BoxShape {
    glm::vec3 halfExtents{0.5f};
};
struct SphereShape {
    float radius = 0.5f;
};
// Upright along local y; height is the full length, caps included (below 2 × radius counts as
// 2 × radius).
struct CapsuleShape {
    float radius = 0.5f;
    float height = 2.0f;
};
using ColliderShape = std::variant<BoxShape, SphereShape, CapsuleShape>;

// Static colliders never touch each other; contacts need at least one kinematic side.
enum class Motion { Static, Kinematic };

enum class TriggerQuery { Ignore, Include };

struct ColliderDef {
    ColliderShape shape = BoxShape{};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int layer = 0;  // 0-31; anything else is logged and taken as 0
    bool isTrigger = false;
    Motion motion = Motion::Static;
    std::uint32_t userId = 0;  // the caller's own handle, handed back with hits and contacts
};

struct RayHit {
    glm::vec3 point;
    glm::vec3 normal;  // unit, on the side the ray came from
    float distance;    // from the origin, world units
    ColliderId collider;
    std::uint32_t userId;
};

enum class ContactKind { TriggerEnter, TriggerExit, CollisionEnter };

// A pair with a trigger in it gives trigger events; two solid colliders give a collision.
struct ContactEvent {
    ContactKind kind;
    ColliderId a;
    ColliderId b;
    std::uint32_t userA;
    std::uint32_t userB;
};

// The collision world of one scene: colliders, queries and contacts, with no notion of scene
// objects. Every call taking a removed or unknown id does nothing.
class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    ColliderId add(const ColliderDef& def);
    // Ends the collider's contacts without exit events.
    void remove(ColliderId id);
    bool contains(ColliderId id) const;
    std::optional<std::uint32_t> userId(ColliderId id) const;

    void setPose(ColliderId id, const glm::vec3& position, const glm::quat& rotation);
    // Spheres only; a negative radius counts as 0.
    void setSphereRadius(ColliderId id, float radius);
    // A disabled collider is invisible to queries, contacts and characters; disabling ends its
    // contacts without exit events, and enabling it inside a trigger gives a new enter.
    void setEnabled(ColliderId id, bool enabled);
    bool isEnabled(ColliderId id) const;
    // Ignored pairs neither touch, block characters nor report contacts; a touching pair ends
    // without an exit. The setting survives disabling and lasts until either side is removed.
    void ignoreCollision(ColliderId a, ColliderId b, bool ignore = true);

    // The closest collider the ray enters within maxDistance (world units; unbounded when
    // infinite). Colliders holding the origin are not hit; a zero direction hits nothing.
    std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance, LayerMask layers = kAllLayers,
                                  TriggerQuery triggers = TriggerQuery::Ignore) const;
    // Colliders touching or inside the sphere, ordered by id index.
    std::vector<ColliderId> overlapSphere(const glm::vec3& center, float radius,
                                          LayerMask layers = kAllLayers,
                                          TriggerQuery triggers = TriggerQuery::Include) const;

    // Compares the pairs touching now with those of the last step: one enter when a pair starts
    // touching, one trigger exit when it stops. Triggers touch when they overlap; solid
    // colliders also within 2 cm, so a character resting against a wall is in contact. Events
    // come ordered by pair; call once per fixed step, after moving the kinematic colliders.
    std::vector<ContactEvent> step();

  private:
    friend class CharacterMover;
    std::unique_ptr<BulletWorld> bullet_;
};

}  // namespace platform
