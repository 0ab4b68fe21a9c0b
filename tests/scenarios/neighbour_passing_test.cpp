#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "enemies/EnemyController.h"
#include "platform/app/input.h"
#include "platform/nav/bezier_path.h"
#include "support/level_scene.h"

namespace {

float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

class NeighbourPassing : public LevelScene, public ::testing::WithParamInterface<const char*> {};

// The character stands on a neighbour's path in the bathroom, where the path runs between the
// furniture: the neighbour steers round it and walks on, the character is neither walked
// through nor shoved, and walks away freely afterwards.
TEST_P(NeighbourPassing, ANeighbourSteersRoundTheCharacterStandingOnItsPath) {
    load("Level4");
    seconds(1);
    std::vector<EnemyController*> neighbours =
        platform::World::current().findComponents<EnemyController>();
    ASSERT_FALSE(neighbours.empty());
    const auto named = std::find_if(neighbours.begin(), neighbours.end(), [](EnemyController* e) {
        return e->gameObject().name == GetParam();
    });
    ASSERT_NE(named, neighbours.end());
    EnemyController& neighbour = **named;
    ASSERT_TRUE(neighbour.EnemyPath);
    const platform::BezierPath& path = *neighbour.EnemyPath;

    // A few metres ahead of the neighbour, with room on the path beyond to walk on.
    const float ahead = neighbour.MoveBack ? -3.0f : 3.0f;
    const float standAt = neighbour.PathDistance + ahead;
    ASSERT_GT(standAt, 1.0f);
    ASSERT_LT(standAt, neighbour.PathEndLimit - 1.0f);
    const glm::vec3 spot = path.GetPointAtDistance(standAt, platform::BezierPath::EndRule::Stop);
    player->transform().position(spot);
    step(2);
    const glm::vec3 standing = player->transform().position();

    float closest = 1e9f;
    bool passed = false;
    for (int frame = 0; frame < 12 / kFrame && !passed; ++frame) {
        step();
        const glm::vec3 at = neighbour.transform().position();
        closest = std::min(closest, flatDistance(at, player->transform().position()));
        const float along = path.GetClosestDistanceAlongPath(at);
        passed = ahead > 0 ? along > standAt + 1.5f : along < standAt - 1.5f;
    }
    EXPECT_TRUE(passed) << "the neighbour never got past";
    EXPECT_GE(closest, 0.8f) << "walked into the character";
    EXPECT_LT(flatDistance(player->transform().position(), standing), 0.05f) << "shoved";

    // Back the way the neighbour came, where the path runs over open floor.
    const glm::vec3 before = player->transform().position();
    const glm::vec3 back =
        path.GetPointAtDistance(standAt - ahead / 2, platform::BezierPath::EndRule::Stop) - before;
    walk(glm::normalize(glm::vec2(back.x, back.z)), 0.5f);
    EXPECT_GT(flatDistance(player->transform().position(), before), 1.0f) << "held in place";
}

INSTANTIATE_TEST_SUITE_P(Bathroom, NeighbourPassing, ::testing::Values("Neighbour", "Neighbour1"));

}  // namespace
