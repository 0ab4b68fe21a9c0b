#pragma once

#include <optional>
#include <vector>

#include "platform/physics/collider.h"

namespace platform {

struct RaycastHit {
    glm::vec3 point;
    glm::vec3 normal;
    float distance;
    Collider* collider;
};

// Queries of the current world's colliders, on layer masks (bit n = layer n).
class Physics {
  public:
    // The closest solid collider along the ray within maxDistance; triggers are not hit.
    static std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                             float maxDistance, LayerMask layers = kAllLayers);
    // Every collider touching the sphere, triggers included.
    static std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                                LayerMask layers = kAllLayers);
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
};

// The collision world of a World: keeps colliders in step with their transforms and hands
// contacts to the components of both objects in each fixed step.
class PhysicsScene {
  public:
    explicit PhysicsScene(World& world);
    ~PhysicsScene();
    static PhysicsScene& current();

    PhysicsWorld& world() { return physics_; }
    Collider* colliderOf(std::uint32_t userId) const;

    void add(Collider& collider);
    void remove(Collider& collider);
    // Static colliders in scene order, for building the navigation mesh.
    std::vector<Collider*> staticColliders() const;

  private:
    void fixedStep();

    World& owner_;
    PhysicsWorld physics_;
    std::vector<Ref<Collider>> colliders_;  // index + 1 is the user id
    std::vector<std::uint32_t> freeIds_;
    int systemId_ = 0;
};

}  // namespace platform
