#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "enemy_fixture.h"
#include "motion/LookAtObject.h"
#include "platform/graphics/mesh_filter.h"

namespace {

// What the cone's rim shows: how much of the fan's edge it covers and how wide it is.
struct Rim {
    float covered = 0;
    float perimeter = 0;
    float width = 0;
};

Rim rimOf(const EnemyFieldOfView& cone) {
    Rim rim;
    const auto& fan = cone.viewMeshFilter->vertices();
    for (std::size_t k = 0; k < fan.size(); ++k)
        rim.perimeter += glm::distance(fan[k], fan[(k + 1) % fan.size()]);
    const auto& quads = cone.outlineMeshFilter->vertices();  // four corners a dash
    for (std::size_t q = 0; q + 3 < quads.size(); q += 4) {
        rim.covered += glm::distance(quads[q], quads[q + 3]);
        rim.width = glm::distance(quads[q], quads[q + 1]);
    }
    return rim;
}

// The three states of a cone read without its colour: no rim while calm, a dashed rim while the
// enemy investigates (the "?" marker), a solid wider rim while it chases (the "!" marker).
class ConeStates : public EnemyTest {};

TEST_F(ConeStates, CalmHasNoRimAndInvestigatingADashedOne) {
    PlayerController& player = placePlayer({4, 0, 0});
    EnemyController& enemy = makeEnemy({0, 0, 0}, {-3, 0, 0}, 1, 3);
    EnemyFieldOfView& cone = *enemy.EnemySight;
    ASSERT_TRUE(cone.outlineMeshFilter);
    step(3);
    EXPECT_GT(rimOf(cone).perimeter, 0);
    EXPECT_EQ(rimOf(cone).covered, 0);

    enemy.playerInRange = true;
    enemy.playerObjectInRange = &player;
    cone.targetMask = 0;  // blind, so that it investigates rather than chases
    startActing();
    step();
    ASSERT_TRUE(enemy.followPosition);
    const Rim dashed = rimOf(cone);
    EXPECT_GT(dashed.covered, 0.4f * dashed.perimeter);
    EXPECT_LT(dashed.covered, 0.8f * dashed.perimeter);
    EXPECT_NEAR(dashed.width, 0.1f, 1e-3f);
}

TEST_F(ConeStates, ChasingHasASolidWiderRim) {
    placePlayer({0, 0, 2.5f});
    EnemyController& enemy = makeEnemy({0, 0, 6}, {0, 0, 0.1f}, 0, 0);
    enemy.transform().eulerAngles({0, 180, 0});
    startActing();
    step(kSearchFrames + 1);
    ASSERT_TRUE(chasing(enemy));
    const Rim solid = rimOf(*enemy.EnemySight);
    EXPECT_NEAR(solid.covered, solid.perimeter, 1e-3f * solid.perimeter);
    EXPECT_NEAR(solid.width, 0.16f, 1e-3f);
}

// The "?" and the "!" are told apart by their shapes, and both turn to face the camera.
TEST_F(ConeStates, TheTwoMarkersHaveDifferentShapesAndFaceTheCamera) {
    EnemyController& enemy = makeEnemy({0, 0, 0}, {-3, 0, 0}, 1, 3);
    const auto shape = [](const platform::GameObject& marker) {
        std::set<std::pair<float, float>> boxes;
        for (platform::Transform* part : marker.transform().children())
            boxes.insert({part->localPosition().x, part->localPosition().y});
        return boxes;
    };
    EXPECT_NE(shape(*enemy.yellowAlert), shape(*enemy.redAlert));
    EXPECT_NE(enemy.yellowAlert->getComponent<LookAtObject>(), nullptr);
    EXPECT_NE(enemy.redAlert->getComponent<LookAtObject>(), nullptr);
}

}  // namespace
