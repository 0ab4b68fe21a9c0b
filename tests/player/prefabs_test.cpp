/*
 * Instantiates the prefab files in the test level and checks the components, child paths and
 * references that other code relies on. Most tests go through place(), which fails on anything
 * written to stderr while the prefab is loaded and built, and then runs two frames. The last test
 * uses makePlayer instead, to see how a player without actions behaves.
 */
#include <gtest/gtest.h>

#include <string>

#include "level_fixture.h"
#include "platform/anim/animator.h"
#include "platform/graphics/scene_camera.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/image.h"
#include "player/ActionsEffects.h"

using platform::GameObject;

namespace {

class PrefabTest : public LevelTest {
  protected:
    // The capture ends before the two frames are stepped. A prefab on its own lacks its level
    // data, and messages about that during the frames must not count against it.
    GameObject& place(const std::string& path) {
        testing::internal::CaptureStderr();
        GameObject* object = platform::instantiate(load(path), glm::vec3(0), glm::quat(1, 0, 0, 0));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << path;
        EXPECT_NE(object, nullptr) << path;
        // Per-level data (the action list, the camera) is the scene's to give.
        step(2);
        return *object;
    }
};

TEST_F(PrefabTest, PlayerCarriesWhatTheLevelAndItsAnimationsExpect) {
    GameObject& player = place("prefabs/Player.json");
    EXPECT_EQ(player.tag, "Player");
    EXPECT_NE(player.getComponent<platform::CharacterController>(), nullptr);
    EXPECT_NE(player.getComponent<ActionsEffects>(), nullptr);
    auto* anim = player.getComponent<platform::Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    // A slash steps down one child, so Body/Head is the Head under Body. Renaming or moving a part
    // breaks its path.
    for (const char* part : {"Body", "Body/Head", "Body/ArmL", "Body/ArmR", "LegL", "LegR"})
        EXPECT_NE(player.transform().find(part), nullptr) << part;
    // One trigger among the player's colliders is enough, whatever their order.
    bool trigger = false;
    for (auto* collider : player.getComponents<platform::Collider>())
        trigger = trigger || collider->isTrigger;
    EXPECT_TRUE(trigger);

    auto& controller = *player.getComponent<PlayerController>();
    EXPECT_EQ(controller.anim.get(), anim);
    EXPECT_TRUE(controller.soundRadius);
    EXPECT_TRUE(controller.ActionIcon);
    EXPECT_TRUE(controller.dirtySpotTemplate);
    EXPECT_EQ(controller.actionIcons.size(), 1u);
    // The action animation reaches the effects by name.
    EXPECT_TRUE(player.getComponent<ActionsEffects>()->callMethod("StopVomitting"));
}

TEST_F(PrefabTest, SpotsAreStaticTriggersWithTheirRing) {
    for (const char* path : {"prefabs/DirtySpot.json", "prefabs/GoldenCircle.json"}) {
        GameObject& spot = place(path);
        auto* collider = spot.getComponent<platform::Collider>();
        ASSERT_NE(collider, nullptr) << path;
        EXPECT_TRUE(collider->isTrigger && collider->isStatic) << path;
        auto& controller = *spot.getComponent<DirtySpotController>();
        ASSERT_TRUE(controller.circle) << path;
        EXPECT_EQ(controller.circle->fillMethod, platform::Image::FillMethod::Radial360);
        EXPECT_TRUE(controller.actionImage && controller.dirtyParticles) << path;
        EXPECT_FALSE(controller.dirtyParticles->activeSelf()) << path;
        // The controller must point at its own record; makeSpot depends on this when it sets the
        // type through levelSpotAction.
        EXPECT_EQ(controller.spotAction.get(), &controller.levelSpotAction) << path;
        // Read from the path: DirtySpot.json gives false and GoldenCircle.json gives true, so one
        // loop covers both kinds.
        const bool golden = std::string(path).find("Golden") != std::string::npos;
        EXPECT_EQ(controller.isGoldenCircle, golden);
        // For the golden circle both references must be set. For the plain spot the check passes
        // as long as at least one of them is empty.
        EXPECT_EQ(controller.arrows && controller.goldenCircleMesh, golden) << path;
    }
}

TEST_F(PrefabTest, CameraRigFollowsWithACamera) {
    GameObject& rig = place("prefabs/CameraRig.json");
    EXPECT_NE(rig.getComponent<CameraFollow>(), nullptr);
    EXPECT_NE(rig.getComponent<platform::SceneCamera>(), nullptr);
}

TEST_F(PrefabTest, EmptyActionListIsReportedAndNothingActs) {
    // Started before the player is made, so a report from its first frames is caught as well as
    // one from DoAction.
    testing::internal::CaptureStderr();
    PlayerController& player = makePlayer({});
    step(2);
    // Called directly, so the check does not depend on the cooldown running out. With no action to
    // pick, the current action stays empty and the hub is not marked busy.
    player.DoAction();
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("PlayerController.playerActions"), std::string::npos) << log;
    EXPECT_FALSE(player.currentAction1);
    EXPECT_FALSE(hub->doingAction);
}

}  // namespace
