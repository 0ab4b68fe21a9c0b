/*
 * Checks an enemy's view cone from two sides: the mesh it draws and the targets its search lists.
 * The LoneCone tests step a bare cone and compare the fan's vertices, or the visibleTargets list,
 * with positions worked out by trigonometry. ConeToggle places a whole enemy in front of a player
 * and infers from the popularity drops how often the search runs. A search comes once in
 * kSearchFrames, so the list says something about a new target only after that many steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemy_fixture.h"

namespace {

// A lone cone at the origin looking along +z, with no enemy and no level around it.
class LoneCone : public EngineTest {
  protected:
    // meshResolution 0.1 gives one ray step per ten degrees of the fan, and viewAngle counts to
    // either side: 30 spans -30 to 30 degrees in six steps.
    EnemyFieldOfView& makeCone(float viewAngle) {
        platform::GameObject& object = world.createObject("FOV");
        auto* cone = object.addComponent<EnemyFieldOfView>();
        cone->viewMeshFilter = object.addComponent<platform::MeshFilter>();
        cone->viewRadius = 4;
        cone->viewAngle = viewAngle;
        cone->meshResolution = 0.1f;
        cone->targetMask = 1u << kPlayerLayer;
        cone->obstacleMask = 1u << kObstacleLayer;
        cone->edgeResolveIterations = 4;
        cone->edgeDistanceThreshold = 0.5f;
        return *cone;
    }

    // Layer, position and collider are set before activate(), so the object enters the world
    // complete. Yaw runs from +z towards +x: 90 degrees at distance 3 lands at about (3, 0, 0).
    platform::GameObject& target(float yawDegrees, float distance) {
        platform::GameObject& object = world.createUnconstructed("Target");
        object.layer = kPlayerLayer;
        const float yaw = glm::radians(yawDegrees);
        object.transform().position({distance * std::sin(yaw), 0, distance * std::cos(yaw)});
        object.addComponent<platform::SphereCollider>()->radius = 0.3f;
        world.activate(object);
        return object;
    }
};

// Inverse of the placement in target(): x comes first in atan2, so +z is 0 degrees and +x is 90.
// Height is ignored.
float yawOf(glm::vec3 v) {
    return glm::degrees(std::atan2(v.x, v.z));
}

// The fan's two edges lie at the full view angle to either side, where the search stops
// admitting: a target a degree inside a drawn edge is seen, a degree outside it is not.
TEST_F(LoneCone, TheDrawnEdgesAreWhereTheSearchStopsSeeing) {
    EnemyFieldOfView& cone = makeCone(60);
    step();
    const std::vector<glm::vec3>& vertices = cone.viewMeshFilter->vertices();
    ASSERT_GE(vertices.size(), 3u);
    const float leftEdge = yawOf(vertices[1]);
    const float rightEdge = yawOf(vertices.back());
    EXPECT_NEAR(leftEdge, -60, 1e-3f);
    EXPECT_NEAR(rightEdge, 60, 1e-3f);

    const struct {
        float yaw;
        bool seen;
    } cases[] = {{0, true},
                 {leftEdge + 1, true},
                 {rightEdge - 1, true},
                 {leftEdge - 1, false},
                 {rightEdge + 1, false},
                 {180, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        platform::GameObject& seenOrNot = target(c.yaw, 3);
        // One frame more than the search interval, so at least one search runs with this target in
        // place.
        step(kSearchFrames + 1);
        const bool listed =
            cone.visibleTargets.size() == 1 && cone.visibleTargets[0] == &seenOrNot.transform();
        // The first check alone would also pass an unseen case whose list held something else; the
        // second demands an empty list there.
        EXPECT_EQ(listed, c.seen);
        EXPECT_EQ(cone.visibleTargets.empty(), !c.seen);
        // The list must hold exactly one target, so this one goes before the next is placed.
        world.destroy(seenOrNot);
        step();
    }
}

TEST_F(LoneCone, DrawingRaysAreShiftedByTheDirectionOffsetWithoutRenormalising) {
    EnemyFieldOfView& cone = makeCone(30);
    cone.directionOffset = {0, 0, 1};
    step();
    const std::vector<glm::vec3>& vertices = cone.viewMeshFilter->vertices();
    // Sixty degrees in ten-degree steps make seven rim vertices, at indices 1 to 7; index 0 is not
    // on the rim and is skipped below.
    ASSERT_EQ(vertices.size(), 6u + 2);
    for (std::size_t k = 1; k < vertices.size(); ++k) {
        const float yaw = glm::radians(-30.0f + 10.0f * static_cast<float>(k - 1));
        // At k = 4 the yaw is 0, so the direction is (0, 0, 2) and the vertex lies at z = 8. A
        // renormalised ray would stop at the view radius, 4.
        const glm::vec3 expected = glm::vec3(std::sin(yaw), 0, std::cos(yaw) + 1) * 4.0f;
        EXPECT_NEAR(vertices[k].x, expected.x, 1e-4f) << k;
        EXPECT_NEAR(vertices[k].z, expected.z, 1e-4f) << k;
    }
}

// Switching the cone off and on, its component or its object, keeps one search running.
class ConeToggle : public EnemyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ConeToggle, SwitchingTheConeOffAndOnKeepsOneSearchAtATime) {
    const bool wholeObject = GetParam();
    placePlayer({0, 0, 2.5f});
    EnemyController& enemy = makeEnemy({0, 0, 6}, {0, 0, 0.1f}, 0, 0);
    // The enemy stands at z = 6 and the player at z = 2.5, so it has to turn round to see the
    // player.
    enemy.transform().eulerAngles({0, 180, 0});
    EnemyFieldOfView& cone = *enemy.EnemySight;
    startActing();
    for (int i = 0; i < 3; ++i) {
        if (wholeObject) {
            cone.gameObject().setActive(false);
            cone.gameObject().setActive(true);
        } else {
            cone.enabled(false);
            cone.enabled(true);
        }
        step();
    }

    std::vector<int> drops;
    int popularity = hub->popularity;
    for (int frame = 0; frame < 5 * kSearchFrames; ++frame) {
        step();
        // Each drop marks one search that saw the player. A second search left over from the
        // toggling would add drops and break the even spacing.
        if (hub->popularity != popularity) drops.push_back(frame);
        popularity = hub->popularity;
    }
    ASSERT_EQ(drops.size(), 5u);
    for (std::size_t i = 1; i < drops.size(); ++i)
        EXPECT_EQ(drops[i] - drops[i - 1], kSearchFrames);
}

INSTANTIATE_TEST_SUITE_P(Toggled, ConeToggle, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Object" : "Component"; });

}  // namespace
