/*
 * Moves a capsule character through small worlds of boxes and checks where it ends and which
 * contacts it reports. Each call to move() takes the displacement wanted for one frame, walk and
 * fall together, and returns the position reached with grounded and side flags. The mover owns a
 * collider in the PhysicsWorld, so rays, overlaps and step() see the character too. Expected
 * positions come from the box faces, the capsule's radius of 0.5 and its 1 cm gap.
 */
#include "platform/physics/character_mover.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_world.h"

namespace platform {
namespace {

// At this frame length one move asks for 0.1 m of walking and 0.98 m of falling, so 60 moves walk
// 6 m.
constexpr float kDt = 1.0f / 60.0f;
// What the player controller passes each frame: full deflection at speed 6 and its gravity.
constexpr float kSpeed = 6.0f * kDt;
constexpr float kFall = -58.8f * kDt;
// A capsule of height 2 resting on the floor (top at y = 0) keeps a 1 cm gap.
constexpr float kRestY = 1.01f;

// Takes half extents, so a box standing on the floor has its centre at half its height.
ColliderDef solidBox(glm::vec3 center, glm::vec3 half, glm::quat rotation = {1, 0, 0, 0}) {
    ColliderDef def;
    def.shape = BoxShape{half};
    def.position = center;
    def.rotation = rotation;
    return def;
}

class CharacterMoverTest : public ::testing::Test {
  protected:
    // The centre lies half a metre down so that the floor's top is at y = 0; it reaches 20 m each
    // way in x and z.
    CharacterMoverTest() { world.add(solidBox({0, -0.5f, 0}, {20, 0.5f, 20})); }

    CharacterDef at(glm::vec3 position) {
        CharacterDef def;
        def.position = position;
        def.userId = 7;
        return def;
    }

    // Repeats one displacement and returns the last frame's result, so its flags describe that
    // frame alone. With zero frames it gives the present position.
    MoveResult walk(CharacterMover& mover, glm::vec3 perFrame, int frames) {
        MoveResult last{mover.position()};
        for (int i = 0; i < frames; ++i)
            last = mover.move(perFrame);
        return last;
    }

    PhysicsWorld world;
};

TEST_F(CharacterMoverTest, FallsOntoTheFloorAndWalksAlongItAtFullPace) {
    CharacterMover mover(world, at({0, 3, 0}));
    // Thirty frames ask for 29.4 m of fall over a drop of 2 m, so the floor has to stop the
    // capsule.
    MoveResult r = walk(mover, {0, kFall, 0}, 30);
    EXPECT_NEAR(r.position.y, kRestY, 2e-3f);
    EXPECT_TRUE(r.grounded);
    EXPECT_TRUE(mover.isGrounded());

    for (int i = 0; i < 60; ++i) {
        const glm::vec3 before = mover.position();
        // The fall goes in together with the walk on every frame; the floor must take the 0.98 m
        // down without shortening the 0.1 m along.
        r = mover.move({kSpeed, kFall, 0});
        ASSERT_NEAR(r.position.y, kRestY, 2e-3f) << "frame " << i;
        // The player controller derives its run state from this distance.
        ASSERT_NEAR(glm::length(r.position - before), kSpeed, 1e-3f) << "frame " << i;
        ASSERT_TRUE(r.grounded);
        ASSERT_FALSE(r.sides);
    }
    EXPECT_NEAR(r.position.x, 6.0f, 0.02f);
    EXPECT_EQ(r.position, mover.position());
}

TEST_F(CharacterMoverTest, SlidesAlongAWallAndStaysGrounded) {
    // The near face is at x = 3, so the capsule's centre touches it at 2.5 and the gap keeps it
    // just short of that.
    world.add(solidBox({3.5f, 1, 0}, {0.5f, 1, 10}));
    CharacterMover mover(world, at({0, kRestY, 0}));
    const MoveResult r = walk(mover, {kSpeed, kFall, kSpeed}, 60);
    EXPECT_GT(r.position.x, 2.5f - 0.02f);
    EXPECT_LT(r.position.x, 2.5f) << "never into the wall";
    EXPECT_NEAR(r.position.z, 6.0f, 0.06f) << "the blocked part is dropped, the rest kept";
    EXPECT_NEAR(r.position.y, kRestY, 2e-3f);
    EXPECT_TRUE(r.sides);
    EXPECT_TRUE(r.grounded);
}

TEST_F(CharacterMoverTest, StopsInACornerWithoutPassingEitherWall) {
    world.add(solidBox({3.5f, 1, 0}, {0.5f, 1, 10}));
    world.add(solidBox({0, 1, 3.5f}, {10, 1, 0.5f}));
    CharacterMover mover(world, at({0, kRestY, 0}));
    // The asked 9 m in x and 4.5 m in z both lead past 2.5, so each wall has to stop its own axis.
    const MoveResult r = walk(mover, {kSpeed, kFall, kSpeed * 0.5f}, 90);
    EXPECT_NEAR(r.position.x, 2.5f, 0.02f);
    EXPECT_NEAR(r.position.z, 2.5f, 0.02f);
    EXPECT_LT(r.position.x, 2.5f);
    EXPECT_LT(r.position.z, 2.5f);
}

TEST_F(CharacterMoverTest, ClimbsLedgesUpToTheStepOffsetOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    for (const Case c : {Case{0.2f, true}, Case{0.29f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.height);
        // Each case gets its own world, so an earlier ledge cannot affect a later one.
        PhysicsWorld level;
        level.add(solidBox({0, -0.5f, 0}, {20, 0.5f, 20}));
        level.add(solidBox({2, c.height * 0.5f, 0}, {1, c.height * 0.5f, 2}));
        CharacterMover mover(level, at({0, kRestY, 0}));
        // Twenty moves ask for 2 m, which ends at the middle of a climbed ledge (x from 1 to 3). A
        // refused ledge stops the centre at 1 - 0.5 = 0.5.
        const MoveResult r = walk(mover, {kSpeed, kFall, 0}, 20);
        if (c.climbs) {
            EXPECT_NEAR(r.position.y, kRestY + c.height, 2e-3f);
            EXPECT_NEAR(r.position.x, 2.0f, 0.05f);
        } else {
            EXPECT_NEAR(r.position.y, kRestY, 2e-3f);
            EXPECT_NEAR(r.position.x, 0.5f, 0.02f);
        }
        EXPECT_TRUE(r.grounded);
    }
}

TEST_F(CharacterMoverTest, WalksUpWalkableRampsOnly) {
    for (float degrees : {30.0f, 60.0f}) {
        SCOPED_TRACE(degrees);
        PhysicsWorld level;
        level.add(solidBox({0, -0.5f, 0}, {20, 0.5f, 20}));
        // A long slab whose upper face starts at floor level at x = 2 and rises toward +x.
        const glm::quat tilt = glm::angleAxis(glm::radians(degrees), glm::vec3{0, 0, 1});
        // The offset (10, -0.5, 0) is turned with the slab, which places its upper left corner, at
        // (-10, 0.5) from its centre, exactly on (2, 0, 0) for either angle.
        level.add(
            solidBox(glm::vec3{2, 0, 0} + tilt * glm::vec3{10, -0.5f, 0}, {10, 0.5f, 5}, tilt));
        CharacterMover mover(level, at({0, kRestY, 0}));
        const MoveResult r = walk(mover, {kSpeed, kFall, 0}, 60);
        // The 45 here just tells the two cases apart. At 30 degrees the walk ends 4 m past the
        // foot of the ramp, and the height is checked against 3.5 m of rise, about 2 m.
        if (degrees < 45.0f) {
            EXPECT_NEAR(r.position.x, 6.0f, 0.1f) << "full pace uphill";
            EXPECT_GT(r.position.y, kRestY + 3.5f * std::tan(glm::radians(degrees)));
            EXPECT_TRUE(r.grounded);
        } else {
            EXPECT_LT(r.position.x, 2.5f);
            EXPECT_LT(r.position.y, kRestY + 1.0f);
        }
    }
}

TEST_F(CharacterMoverTest, TriggersSeeTheCharacterEnterAndLeaveOnce) {
    // The spot is 0.1 m high and the capsule's lowest point rides at 0.01 m, so the two overlap as
    // it passes over x from 2 to 4. Eighty moves take it to x = 8, well clear.
    ColliderDef spot = solidBox({3, 0.05f, 0}, {1, 0.05f, 1});
    spot.isTrigger = true;
    spot.userId = 9;
    const ColliderId trigger = world.add(spot);
    CharacterMover mover(world, at({0, kRestY, 0}));
    std::vector<ContactEvent> triggerEvents;
    int collisionEnters = 0;
    for (int i = 0; i < 80; ++i) {
        mover.move({kSpeed, kFall, 0});
        // Stepping after each move lets the world compare contacts at each new pose.
        for (const auto& e : world.step()) {
            if (e.kind == ContactKind::CollisionEnter) {
                ++collisionEnters;
            } else {
                triggerEvents.push_back(e);
            }
        }
    }
    EXPECT_EQ(collisionEnters, 1) << "with the floor, once";
    ASSERT_EQ(triggerEvents.size(), 2u);
    EXPECT_EQ(triggerEvents[0].kind, ContactKind::TriggerEnter);
    EXPECT_EQ(triggerEvents[1].kind, ContactKind::TriggerExit);
    for (const auto& e : triggerEvents) {
        // Either collider may be named first, so both orders are accepted.
        EXPECT_TRUE((e.a == trigger && e.b == mover.collider()) ||
                    (e.b == trigger && e.a == mover.collider()));
    }
}

TEST_F(CharacterMoverTest, IgnoredCollidersAndTriggersDoNotBlock) {
    ColliderDef enemy = solidBox({2, 1, 0}, {0.5f, 1, 0.5f});
    enemy.motion = Motion::Kinematic;
    const ColliderId blocker = world.add(enemy);
    ColliderDef zone = solidBox({4, 1, 0}, {0.5f, 1, 2});
    zone.isTrigger = true;
    world.add(zone);
    CharacterMover mover(world, at({0, kRestY, 0}));
    // The enemy's face at x = 1.5 holds the centre at about 1.0, although 2 m were asked for.
    EXPECT_NEAR(walk(mover, {kSpeed, kFall, 0}, 20).position.x, 1.0f, 0.02f);
    world.ignoreCollision(mover.collider(), blocker);
    // With the pair ignored, forty moves cover their full 4 m, through the enemy and also the
    // trigger zone from x = 3.5 to 4.5.
    EXPECT_NEAR(walk(mover, {kSpeed, kFall, 0}, 40).position.x, 1.0f + 4.0f, 0.05f);
}

TEST_F(CharacterMoverTest, IsPushedOutOfWhatMovesIntoIt) {
    ColliderDef enemy = solidBox({3, 1, 0}, {0.5f, 1, 0.5f});
    enemy.motion = Motion::Kinematic;
    const ColliderId pusher = world.add(enemy);
    CharacterMover mover(world, at({0, kRestY, 0}));
    // The box now spans x from 0.2 to 1.2, while the capsule reaches 0.5: they overlap by 0.3.
    world.setPose(pusher, {0.7f, 1, 0}, glm::quat{1, 0, 0, 0});
    // No sideways motion is asked for, so any change in x comes from resolving the overlap; the
    // centre must end at about -0.3 or beyond.
    const MoveResult r = mover.move({0, kFall, 0});
    EXPECT_LE(r.position.x, 0.2f - 0.5f + 1e-3f);
    EXPECT_NEAR(r.position.y, kRestY, 2e-3f);
    // A sphere 1 cm slimmer than the capsule must find the character's own collider and nothing
    // else, which shows that the box no longer overlaps it there.
    EXPECT_EQ(world.overlapSphere(r.position, 0.49f, kAllLayers, TriggerQuery::Ignore),
              std::vector<ColliderId>{mover.collider()});
}

TEST_F(CharacterMoverTest, DisabledCharacterStaysAndIsInvisible) {
    CharacterMover mover(world, at({0, kRestY, 0}));
    world.setEnabled(mover.collider(), false);
    // While disabled, neither the walk nor the fall is applied.
    EXPECT_EQ(mover.move({kSpeed, kFall, 0}).position, glm::vec3(0, kRestY, 0));
    EXPECT_FALSE(world.raycast({-3, 1, 0}, {1, 0, 0}, 10));
    world.setEnabled(mover.collider(), true);
    EXPECT_EQ(world.raycast({-3, 1, 0}, {1, 0, 0}, 10)->collider, mover.collider());
    EXPECT_EQ(world.raycast({-3, 1, 0}, {1, 0, 0}, 10)->userId, 7u);
}

TEST_F(CharacterMoverTest, RemovesItsColliderWhenDestroyed) {
    // Declared outside the block so the id can still be asked about after the mover's destructor
    // has run.
    ColliderId id;
    {
        CharacterMover mover(world, at({0, kRestY, 0}));
        id = mover.collider();
        EXPECT_TRUE(world.contains(id));
    }
    EXPECT_FALSE(world.contains(id));
}

}  // namespace
}  // namespace platform
