/*
 * Moves a capsule through the physics world and keeps the object's transform in step with it.
 * create builds the mover from the current fields, and Move hands it a displacement, then writes
 * the resulting place back to the transform. Before create has run, or while inactive, Move
 * changes nothing and returns the current position.
 */
#include "platform/physics/character_controller.h"

#include <glm/gtx/norm.hpp>

#include "platform/physics/physics.h"

namespace platform {

REGISTER_COMPONENT(CharacterController);

void CharacterController::Reflect(TypeBuilder<CharacterController>& type) {
    reflectCollider(type);
    type.field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit);
}

ColliderShape CharacterController::worldShape() const {
    return CapsuleShape{radius, height};
}

ColliderId CharacterController::create(PhysicsScene& scene, std::uint32_t userId) {
    CharacterDef def;
    def.position = worldCenter();
    def.radius = radius;
    def.height = height;
    def.stepOffset = stepOffset;
    def.slopeLimit = slopeLimit;
    def.layer = gameObject().layer;
    def.userId = userId;
    mover_ = std::make_unique<CharacterMover>(scene.world(), def);
    placedAt_ = transform().position();
    return mover_->collider();
}

MoveResult CharacterController::Move(glm::vec3 displacement) {
    if (!mover_ || !isActiveAndEnabled()) return {transform().position()};
    // Something else moved the object since the last move: the capsule goes with it.
    if (glm::length2(transform().position() - placedAt_) > 1e-12f)
        mover_->setPosition(worldCenter());
    const MoveResult result = mover_->move(displacement);
    // The mover works with the capsule's centre, so the centre's offset from the object is taken
    // off again.
    transform().position(result.position - (worldCenter() - transform().position()));
    // Read back rather than copied, since a round trip through the parent's space may round; the
    // next Move compares against this.
    placedAt_ = transform().position();
    return result;
}

}  // namespace platform
