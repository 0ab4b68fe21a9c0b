#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/physics/physics_world.h"

namespace platform {

struct CharacterDef {
    glm::vec3 position{0.0f};  // capsule centre
    float radius = 0.5f;
    float height = 2.0f;       // full height, caps included
    float stepOffset = 0.3f;   // highest ledge climbed without a ramp, world units
    float slopeLimit = 45.0f;  // steepest walkable ground, degrees from level
    int layer = 0;
    std::uint32_t userId = 0;
};

// Where the last move ended and which sides of the capsule touched something on the way:
// below = walkable ground, above = a ceiling, sides = anything steeper than the slope limit.
struct MoveResult {
    glm::vec3 position;
    bool grounded = false;
    bool sides = false;
    bool above = false;
};

// An upright capsule moved by displacements, sliding along what it meets. Its capsule is a
// kinematic collider of the world, so triggers and solid colliders see it. Blocked by every
// enabled solid collider whose pair with it is not ignored; triggers never block it. The world
// must outlive the mover.
class CharacterMover {
  public:
    CharacterMover(PhysicsWorld& world, const CharacterDef& def);
    ~CharacterMover();
    CharacterMover(const CharacterMover&) = delete;
    CharacterMover& operator=(const CharacterMover&) = delete;

    // Moves by a displacement in world units: first out of anything that has moved into the
    // capsule, then up by the step offset (when grounded and moving sideways), across, and down
    // again by the step and any downward part; a step that does not come down on walkable
    // ground within the step offset is taken back. A disabled character stays where it is.
    MoveResult move(const glm::vec3& displacement);
    // Puts the capsule centre at position without testing what is there.
    void setPosition(const glm::vec3& position);
    const glm::vec3& position() const { return position_; }
    bool isGrounded() const { return grounded_; }
    ColliderId collider() const { return collider_; }

  private:
    enum class Pass { Up, Side, Down };
    struct Attempt {
        MoveResult result;
        bool slipped = false;  // the way down met something other than ground
    };

    Attempt tryMove(glm::vec3 position, const glm::vec3& displacement, float step) const;
    // Moves along motion, sliding along what it meets; true when it met a surface that is not
    // ground and went on along it.
    bool slide(glm::vec3& position, glm::vec3 motion, Pass pass, float groundTop,
               MoveResult& result) const;
    glm::vec3 pushedOut(glm::vec3 position);
    void place(const glm::vec3& position);

    PhysicsWorld& world_;
    ColliderId collider_;
    glm::vec3 position_;
    float halfHeight_;
    float stepOffset_;
    float walkableNormalY_;
    bool grounded_ = false;
};

}  // namespace platform
