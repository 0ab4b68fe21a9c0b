#pragma once

#include <memory>

#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"

namespace platform {

// An upright capsule that moves by displacements, sliding along walls and resting on the
// ground. Its capsule is a collider that triggers see.
class CharacterController : public Collider {
  public:
    float radius = 0.5f;
    float height = 2;
    float stepOffset = 0.3f;
    float slopeLimit = 45;

    // Moves by a displacement in world units and puts the object where the capsule ended.
    MoveResult Move(glm::vec3 displacement);
    bool isGrounded() const { return mover_ && mover_->isGrounded(); }
    ColliderShape worldShape() const override;

    static void Reflect(TypeBuilder<CharacterController>& type);

  protected:
    ColliderId create(PhysicsScene& scene, std::uint32_t userId) override;

  private:
    std::unique_ptr<CharacterMover> mover_;
    glm::vec3 placedAt_{0};  // where the last move left the object, to notice teleports
};

}  // namespace platform
