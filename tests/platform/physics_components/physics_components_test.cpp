/*
 * Builds small box scenes and checks how a moving character, trigger callbacks and physics queries
 * respond to them. box() and character() fill in an object's transform and components first and
 * activate it last, so activation meets finished settings. The first test moves the player frame
 * by frame and reads a log component on the trigger. The second changes one wall between queries.
 */
#include <gtest/gtest.h>

#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Counts the trigger contacts its object receives, and whose tag they carry.
class TriggerLog : public Component {
  public:
    int enters = 0;
    int exits = 0;
    std::string lastTag;
    void onTriggerEnter(Collider& other) override {
        ++enters;
        lastTag = other.gameObject().tag;
    }
    void onTriggerExit(Collider&) override { ++exits; }
};

class PhysicsComponentsTest : public EngineTest {
  protected:
    GameObject& box(const char* name, glm::vec3 at, glm::vec3 size, bool trigger) {
        GameObject& object = world.createUnconstructed(name);
        object.transform().position(at);
        auto* collider = object.addComponent<BoxCollider>();
        collider->size = size;
        collider->isTrigger = trigger;
        collider->isStatic = true;  // level geometry and placed spots never move
        world.activate(object);
        return object;
    }
    CharacterController& character(glm::vec3 at) {
        GameObject& object = world.createUnconstructed("Player");
        object.tag = "Player";
        object.transform().position(at);
        auto* controller = object.addComponent<CharacterController>();
        // The centre is one unit above the transform, which puts the object's position at the
        // feet: standing on a floor whose top is y = 0 should read y near 0.
        controller->center = {0, 1, 0};
        world.activate(object);
        return *controller;
    }
};

TEST_F(PhysicsComponentsTest, ACharacterWalksThroughATriggerOnceAndAlongAWall) {
    box("Floor", {0, -0.5f, 0}, {40, 1, 40}, false);
    box("Wall", {0, 1, 3}, {10, 2, 0.2f}, false);
    GameObject& spot = box("Spot", {0, 0.5f, -3}, {2, 1, 2}, true);
    auto* log = spot.addComponent<TriggerLog>();
    CharacterController& player = character({0, 0, -6});

    // Walk north through the spot and into the wall, pressed down as the game does.
    for (int frame = 0; frame < 240; ++frame) {
        // 240 moves of 4/60 ask for 16 units, from z = -6 to 10. That crosses the spot (z from -4
        // to -2) and leaves the wall to stop the rest.
        player.Move(glm::vec3(0, -9.8f, 4) / 60.0f);
        step();
    }
    EXPECT_EQ(log->enters, 1);
    EXPECT_EQ(log->exits, 1);
    EXPECT_EQ(log->lastTag, "Player");
    const glm::vec3 at = player.transform().position();
    // The near face is at 3 - 0.1 = 2.9; keeping 0.5 clear of it gives 2.4, plus 0.05 of
    // tolerance.
    EXPECT_LT(at.z, 3 - 0.1f - 0.5f + 0.05f);  // stopped by the wall's near face
    EXPECT_NEAR(at.y, 0, 0.05f);               // standing on the floor
    EXPECT_TRUE(player.isGrounded());

    // Sliding: pushing diagonally into the wall still moves along it.
    const float xBefore = at.x;
    for (int frame = 0; frame < 30; ++frame)
        player.Move(glm::vec3(3, -9.8f, 3) / 60.0f);
    // 30 moves of 3/60 ask for 1.5 units along x, so more than 1 must survive the contact.
    EXPECT_GT(player.transform().position().x, xBefore + 1);
}

TEST_F(PhysicsComponentsTest, QueriesSeeEnabledCollidersOnTheirLayers) {
    GameObject& wall = box("Wall", {0, 1, 5}, {4, 2, 1}, false);
    wall.layer = 0;
    step();
    auto hit = Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &wall);
    // The wall is 1 deep around z = 5, so its near face is 4.5 from the ray's start.
    EXPECT_NEAR(hit->distance, 4.5f, 0.02f);
    // The mask holds just bit 5, and the wall is on layer 0.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, 1u << 5));
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 4}, 1).size(), 1u);

    wall.setActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20));
    wall.setActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20));
    world.destroy(wall);
    step();
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20));
}

}  // namespace
