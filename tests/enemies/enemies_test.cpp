/*
 * Runs the enemies frame by frame and checks patrol, sight, chase, catch, investigation, the view
 * cone's mesh and the shipped levels. The EnemyTest cases build a small level from prefabs, let
 * the player act through startActing() and then step, reading the results from the enemy's fields,
 * the hub's popularity and the sounds played. ConeTest works on a cone alone, so its vertices can
 * be compared with plain trigonometry. The expected times depend on the fixture's frame length of
 * 1/60 s and on a search every 12 frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enemies/EnemyController.h"
#include "enemies/EnemyFieldOfView.h"
#include "enemy_fixture.h"
#include "hud/UIManager.h"
#include "platform/loop/time.h"
#include "platform/nav/bezier_path.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"

using platform::GameObject;

namespace {

// Walks a path 4 units long at speed 2, with the player 30 units behind the start and so out of
// the way.
TEST_F(EnemyTest, PatrolsBackAndForthAndPausesStillAtEachEnd) {
    placePlayer({0, 0, -30});
    EnemyController& enemy = makeEnemy({0, 0, 0}, {4, 0, 0}, 2, 3);
    step();
    EXPECT_NEAR(enemy.PathEndLimit, 4 - kFrame, 0.02f);

    // One standstill, opened on the frame in which the walk animation stops.
    struct Pause {
        float startDistance;
        float seconds;  // without walking
    };
    std::vector<Pause> pauses;
    float farthestX = 0;
    // Starting as true means that a first frame without walking opens a pause, so pauses.back() is
    // never called on an empty list.
    bool wasWalking = true;
    // A full round takes 5.5 s, which leaves 0.75 s of the 6.25 s for a second walk out: 1.5 units
    // at speed 2, the distance expected at the end.
    for (int frame = 0; frame < static_cast<int>(6.25f / kFrame); ++frame) {
        step();
        const bool walking = enemy.enemyAnimator->getBool("Walk");
        if (!walking && wasWalking) pauses.push_back({enemy.PathDistance, 0});
        if (!walking) pauses.back().seconds += kFrame;
        wasWalking = walking;
        farthestX = std::max(farthestX, enemy.transform().position().x);
    }
    // 2 s out, 0.75 s of pauses, 2 s back, 0.75 s of pauses, then out again.
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_FLOAT_EQ(pauses[0].startDistance, enemy.PathEndLimit);
    EXPECT_FLOAT_EQ(pauses[1].startDistance, 0);
    // The fixture's wait of 0.5 and switch speed of 0.25 add up to the 0.75 s; two frames of slack
    // cover where the pause begins and ends.
    for (const Pause& pause : pauses)
        EXPECT_NEAR(pause.seconds, 0.75f, 2 * kFrame);
    EXPECT_GT(farthestX, 3.5f);
    EXPECT_FALSE(enemy.MoveBack);
    EXPECT_NEAR(enemy.PathDistance, 1.5f, 0.1f);
    EXPECT_LT(enemy.transform().position().x, 2.0f);
    EXPECT_EQ(enemy.enemyAnimator->getFloat("WalkSpeed"), 2);
}

// One arrangement of player and wall. The field seen is the expected listing among the visible
// targets; a chase is expected only when acting holds as well.
struct SightCase {
    const char* name;
    bool acting;
    bool wall;
    bool seen;
};

class Sight : public EnemyTest, public ::testing::WithParamInterface<SightCase> {};

// A still enemy, so the chase cannot end in a catch; every search of a chase drains.
TEST_P(Sight, OnlyAnActingPlayerInPlainViewStartsAChaseThatDrainsAtEverySearch) {
    const SightCase& c = GetParam();
    PlayerController& player = placePlayer({0, 0, 2.5f});
    // The wall fills z from 3.5 to 3.9, between the player at 2.5 and the enemy at 6.
    if (c.wall) addWall({0, 1, 3.7f}, {4, 2, 0.4f});
    EnemyController& enemy = makeEnemy({0, 0, 6}, {0, 0, 0.1f}, 0, 0);
    enemy.transform().eulerAngles({0, 180, 0});
    EnemyFieldOfView& cone = *enemy.EnemySight;
    if (c.acting) startActing();

    std::vector<int> dropFrames;
    int popularity = hub->popularity;
    // 61 frames hold five searches 12 frames apart if the first drain falls in frame 1 to 12: a
    // first drain in frame 5 is followed by 17, 29, 41 and 53.
    for (int frame = 0; frame < 5 * kSearchFrames + 1; ++frame) {
        step();
        if (hub->popularity != popularity) {
            EXPECT_EQ(hub->popularity, popularity - 5);
            dropFrames.push_back(frame);
            popularity = hub->popularity;
        }
    }
    // Being listed and being chased are checked apart, because a player who merely stands in view
    // is listed but not chased.
    const bool listed =
        !cone.visibleTargets.empty() && cone.visibleTargets[0].get() == &player.transform();
    EXPECT_EQ(listed, c.seen);
    const bool chases = c.acting && c.seen;
    EXPECT_EQ(chasing(enemy), chases);
    EXPECT_EQ(enemy.redAlert->activeSelf(), chases);
    // Material 0 is the calm cone and 2 the chasing one; 1 belongs to investigating.
    EXPECT_EQ(enemy.fovMeshRend->material, enemy.fovMaterials[chases ? 2 : 0]);
    EXPECT_EQ(enemy.enemyAnimator->getBool("Record"), chases);
    if (!chases) {
        EXPECT_TRUE(dropFrames.empty());
        EXPECT_EQ(played("male_alert"), 0);
        return;
    }
    ASSERT_EQ(dropFrames.size(), 5u);
    for (std::size_t i = 1; i < dropFrames.size(); ++i)
        EXPECT_EQ(dropFrames[i] - dropFrames[i - 1], kSearchFrames);
    // Seen at every search, alerted once.
    EXPECT_EQ(played("male_alert"), 1);
    // Five drains, yet the popularity sound starts only once.
    EXPECT_EQ(played("negative"), 1);
    EXPECT_FALSE(player.isCaught);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Sight,
                         ::testing::Values(SightCase{"ActingInView", true, false, true},
                                           SightCase{"StandingInView", false, false, true},
                                           SightCase{"ActingBehindAWall", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, LosingSightDrainsOnceMoreThenWalksBackToThePathAndPatrols) {
    PlayerController& player = placePlayer({0, 0, 2.5f});
    EnemyController& enemy = makeEnemy({0, 0, 6}, {3, 0, 0}, 1, 0);
    enemy.transform().eulerAngles({0, 180, 0});
    startActing();
    // Stops on the first chasing frame; one search interval is enough for a player already in
    // view.
    for (int i = 0; i < kSearchFrames && !chasing(enemy); ++i)
        step();
    ASSERT_TRUE(chasing(enemy));
    // Hold the enemy off the path, as a chase would have left it.
    enemy.navMeshAgent->Warp({-1, 0, 4});
    step();

    // Taken after the warp and just before the player vanishes. The next 12 frames span one
    // search, so exactly one drain of 5 must follow, and the final check shows that no other comes
    // during the way back.
    const int before = hub->popularity;
    player.gameObject().setActive(false);
    step(kSearchFrames);
    EXPECT_EQ(hub->popularity, before - 5);
    EXPECT_FALSE(chasing(enemy));
    EXPECT_TRUE(enemy.returnToPath);
    EXPECT_FALSE(enemy.redAlert->activeSelf());
    EXPECT_EQ(enemy.fovMeshRend->material, enemy.fovMaterials[0]);
    EXPECT_EQ(hub->uiManager->PopularityValueText->colour, glm::vec4(1));
    // The point to return to is where the enemy left its path, (0, 6), and not the spot it was
    // warped to.
    EXPECT_NEAR(enemy.returnPosition.x, 0, 0.05f);
    EXPECT_NEAR(enemy.returnPosition.z, 6, 0.05f);
    // The chasing speed was 0 until now, so that the enemy stayed where the test put it.
    enemy.ChasingSpeed = 3;

    // From (-1, 4) to (0, 6) is about 2.24 units, and 180 frames allow 3 s for it.
    for (int i = 0; i < 180 && enemy.returnToPath; ++i)
        step();
    EXPECT_FALSE(enemy.returnToPath);
    EXPECT_LE(glm::distance(enemy.transform().position(), enemy.returnPosition),
              enemy.ReturnDistance + 0.1f);
    // A growing path distance shows that the patrol itself has resumed, not just that the walk
    // back has ended.
    const float resumed = enemy.PathDistance;
    step(30);
    EXPECT_GT(enemy.PathDistance, resumed);
    EXPECT_EQ(hub->popularity, before - 5);
}

TEST_F(EnemyTest, ReachingThePlayerStartsTheCaughtSequenceAndTheLevelEndsOnce4sLater) {
    PlayerController& player = placePlayer({0, 0, 2.5f});
    EnemyController& enemy = makeEnemy({0, 0, 6}, {0, 0, 0.1f}, 0, 3);
    EnemyController& other = makeEnemy({6, 0, 6}, {0, 0, 0.1f}, 0, 3);
    enemy.transform().eulerAngles({0, 180, 0});
    int raised = 0;
    // Counts the calls instead of setting a flag, since the test must also show that the event is
    // not raised twice.
    enemy.OnCaughtPlayer.add(this, [&] { ++raised; });
    startActing();

    // The bound of 180 frames, 3 s, ends the test with a failure if the enemy never arrives.
    int frames = 0;
    while (!hub->CalledGameOver && frames++ < 180)
        step();
    ASSERT_TRUE(hub->CalledGameOver);
    EXPECT_TRUE(player.isCaught);
    EXPECT_LE(glm::distance(enemy.transform().position(), player.transform().position()),
              enemy.DistanceFromPlayerBeforeCatching);
    EXPECT_FALSE(enemy.enemyAnimator->getBool("Walk"));
    EXPECT_EQ(played("male_laugh"), 1);
    // Every enemy closes in.
    EXPECT_EQ(other.PlayerToCatch.get(), &player.transform());

    const int before = hub->popularity;
    ASSERT_GT(before, 0);
    // About one second after the catch the popularity must have dropped from a positive value to 0
    // and its text turned red.
    step(static_cast<int>(1.0f / kFrame) + 1);
    EXPECT_EQ(hub->popularity, 0);
    EXPECT_EQ(hub->uiManager->PopularityValueText->colour, glm::vec4(1, 0, 0, 1));

    // A pause holds the end back.
    platform::Time::timeScale(0);
    // 600 frames are 10 s, far more than the 3 s still to wait, so a timer running on real time
    // would raise the event here.
    step(600);
    EXPECT_EQ(raised, 0);
    platform::Time::timeScale(1);
    // Together with the second already stepped, this stops a few frames short of 4 s; the next
    // four frames must bring the event. The paused frames do not count.
    step(static_cast<int>(3.0f / kFrame) - 3);
    EXPECT_EQ(raised, 0);
    step(4);
    EXPECT_EQ(raised, 1);
    step(300);
    EXPECT_EQ(raised, 1);
    // The other enemy has closed in too and laughed once of its own.
    EXPECT_EQ(played("male_laugh"), 2);
}

// One enemy patrols and the other chases, so both the walk and the popularity drain are under way
// when time stops.
TEST_F(EnemyTest, NothingAdvancesAtTimeScaleZero) {
    placePlayer({0, 0, 2.5f});
    EnemyController& walker = makeEnemy({-6, 0, -6}, {4, 0, 0}, 2, 3);
    EnemyController& watcher = makeEnemy({0, 0, 6}, {0, 0, 0.1f}, 0, 0);
    watcher.transform().eulerAngles({0, 180, 0});
    startActing();
    step(30);
    ASSERT_TRUE(chasing(watcher));

    platform::Time::timeScale(0);
    const float distance = walker.PathDistance;
    const glm::vec3 position = walker.transform().position();
    const int popularity = hub->popularity;
    // At normal speed these 120 frames would hold ten searches and 2 s of walking.
    step(120);
    EXPECT_EQ(walker.PathDistance, distance);
    EXPECT_EQ(walker.transform().position(), position);
    EXPECT_EQ(hub->popularity, popularity);
    platform::Time::timeScale(1);
    // One frame more than a search interval, so that at least one drain must fall within it.
    step(kSearchFrames + 1);
    EXPECT_GT(walker.PathDistance, distance);
    EXPECT_LT(hub->popularity, popularity);
}

// Set here as the detection sphere sets them when the player comes within it: an action then
// makes the enemy investigate.
TEST_F(EnemyTest, AnActionInRangeIsInvestigatedAtItsSpotThenTheEnemyWalksBack) {
    PlayerController& player = placePlayer({4, 0, 0});
    EnemyController& enemy = makeEnemy({0, 0, 0}, {-3, 0, 0}, 1, 3);
    enemy.playerInRange = true;
    enemy.playerObjectInRange = &player;
    // Set by hand so that its clearing at the end of the investigation can be seen.
    enemy.isAlerted = true;
    // Blind, or it would see the action once it turns toward it and give chase.
    enemy.EnemySight->targetMask = 0;
    startActing();
    // Read once the action has begun, because the enemy must remember exactly this position.
    const glm::vec3 spot = player.transform().position();
    ASSERT_TRUE(enemy.followPosition);
    EXPECT_EQ(enemy.playerLastPos, spot);
    EXPECT_TRUE(enemy.yellowAlert->activeSelf());
    EXPECT_EQ(enemy.fovMeshRend->material, enemy.fovMaterials[1]);

    for (int i = 0; i < 180 && enemy.followPosition; ++i)
        step();
    ASSERT_FALSE(enemy.followPosition);
    // It stops within 1 unit of the spot; the extra 0.05 is one frame's step at the chasing speed
    // of 3.
    EXPECT_LE(glm::distance(enemy.transform().position(), spot), 1.0f + 0.05f);
    EXPECT_TRUE(enemy.returnToPath);
    EXPECT_FALSE(enemy.isAlerted);
    EXPECT_FALSE(enemy.yellowAlert->activeSelf());
    EXPECT_EQ(enemy.fovMeshRend->material, enemy.fovMaterials[0]);
}

// A lone cone at the origin looking along +z, nothing to alert.
class ConeTest : public EngineTest {
  protected:
    // The fields are filled in before the first step, after which the tests read the mesh.
    // viewAngle is half the opening: the fan runs from -viewAngle to +viewAngle, so 45 gives 90
    // degrees.
    EnemyFieldOfView& makeCone(float viewAngle, float meshResolution) {
        GameObject& object = world.createObject("FOV");
        auto* filter = object.addComponent<platform::MeshFilter>();
        auto* cone = object.addComponent<EnemyFieldOfView>();
        cone->viewMeshFilter = filter;
        cone->viewRadius = 4;
        cone->viewAngle = viewAngle;
        cone->meshResolution = meshResolution;
        cone->obstacleMask = 1u << kObstacleLayer;
        cone->edgeResolveIterations = 4;
        cone->edgeDistanceThreshold = 0.5f;
        return *cone;
    }
};

TEST_F(ConeTest, TheOpenFanHasOneRayPerStepRoundedHalfToEvenOnAnArcOfTheViewRadius) {
    // The step count is 2 * viewAngle * meshResolution, rounded. The middle two cases are ties:
    // 2.5 goes down to 2 and 3.5 up to 4, both even, whereas rounding halves up would give 3 for
    // the first.
    const struct {
        float viewAngle;
        float meshResolution;
        int steps;
    } cases[] = {{60, 0.5f, 60}, {2.5f, 0.5f, 2}, {3.5f, 0.5f, 4}, {45, 0.1f, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(2 * c.viewAngle * c.meshResolution);
        EnemyFieldOfView& cone = makeCone(c.viewAngle, c.meshResolution);
        step();
        const platform::MeshFilter& mesh = *cone.viewMeshFilter;
        EXPECT_EQ(mesh.meshName, "FOVMesh");
        // The centre plus one vertex for each ray, and there is one ray more than there are steps:
        // 9 steps give 10 rays and 11 vertices.
        ASSERT_EQ(mesh.vertices().size(), static_cast<std::size_t>(c.steps + 2));
        EXPECT_EQ(mesh.triangles().size(), static_cast<std::size_t>(3 * c.steps));
        EXPECT_EQ(mesh.vertices()[0], glm::vec3(0));
        for (std::size_t k = 1; k < mesh.vertices().size(); ++k)
            EXPECT_NEAR(glm::length(mesh.vertices()[k]), 4, 1e-4f);
        // Left edge first, fanning to the right.
        EXPECT_NEAR(mesh.vertices()[1].x, -4 * std::sin(glm::radians(c.viewAngle)), 1e-4f);
        EXPECT_NEAR(mesh.vertices().back().x, 4 * std::sin(glm::radians(c.viewAngle)), 1e-4f);
        // Indices 3 to 5 are the second triangle: the centre and the next pair of neighbouring rim
        // points, in left to right order.
        EXPECT_EQ(mesh.triangles()[3], 0);
        EXPECT_EQ(mesh.triangles()[4], 2);
        EXPECT_EQ(mesh.triangles()[5], 3);
        world.destroy(cone.gameObject());
        step();
    }
}

TEST_F(ConeTest, AWallCornerAddsABisectedPointOnEitherSideOfIt) {
    GameObject& wall = world.createUnconstructed("Wall");
    wall.layer = kObstacleLayer;
    // Its near face at z = 2 and its left end at x = 0.5: rays from yaw 14 degrees on hit it.
    wall.transform().position({2.75f, 0, 2.05f});
    auto* box = wall.addComponent<platform::BoxCollider>();
    // Centred on x = 2.75, a width of 4.5 spans x from 0.5 to 5. The ray at 45 degrees meets the
    // face at x = 2, so the wall's right end stays out of the fan and only one corner is met.
    box->size = {4.5f, 2, 0.1f};
    box->isStatic = true;
    world.activate(wall);

    EnemyFieldOfView& cone = makeCone(45, 0.1f);
    step();
    const std::vector<glm::vec3>& vertices = cone.viewMeshFilter->vertices();
    // Rays every 10 degrees from -45; the corner lies between the rays at 5 and 15 degrees.
    ASSERT_EQ(vertices.size(), 9u + 2 + 2);
    // Index 0 is the centre and index 1 the ray at -45, so the ray at 5 degrees is vertex 6. The
    // two added points follow as 7 and 8, which moves the ray at 15 degrees to 9.
    const glm::vec3 beforeCorner = vertices[6];
    const glm::vec3 missSide = vertices[7];
    const glm::vec3 hitSide = vertices[8];
    const glm::vec3 afterCorner = vertices[9];
    EXPECT_NEAR(glm::length(beforeCorner), 4, 1e-3f);
    EXPECT_NEAR(afterCorner.z, 2, 0.02f);
    // Four halvings of the 10 degrees leave the two sides 0.625 degrees apart.
    const float missYaw = glm::degrees(std::atan2(missSide.x, missSide.z));
    // Yaw is measured from +z towards +x, hence x before z. The corner is at about 14.04 degrees;
    // halving between 5 and 15 closes in on 13.75 for the miss and 14.375 for the hit.
    const float hitYaw = glm::degrees(std::atan2(hitSide.x, hitSide.z));
    EXPECT_NEAR(glm::length(missSide), 4, 1e-3f);
    EXPECT_NEAR(hitYaw - missYaw, 0.625f, 1e-3f);
    EXPECT_GT(missYaw, 5);
    EXPECT_LT(hitYaw, 15);
    // At 14.375 degrees the ray meets the face at x = 0.513, inside the tolerance around the true
    // corner at 0.5.
    EXPECT_NEAR(hitSide.x, 0.5f, 0.02f);
    EXPECT_GT(afterCorner.x, hitSide.x);
}

}  // namespace

// The shipped levels: each neighbour walks its whole path, well away from where the player starts.
using ShippedLevels = EngineTest;

// Loads each level in turn and lets it run with an idle player.
TEST_F(ShippedLevels, TheNeighboursPatrolTheirWholePathsAndSeeNobodyAtTheStart) {
    std::string error;
    ASSERT_TRUE(platform::SceneManager::loadBuildList(error)) << error;
    for (const char* level : {"Level1", "Level2"}) {
        SCOPED_TRACE(level);
        std::vector<std::string> errors;
        ASSERT_TRUE(platform::SceneManager::loadNow(level, errors))
            << testing::PrintToString(errors);
        // The tutorial's opening pause would hold the neighbour still.
        if (platform::GameObject* tutorial = platform::World::current().findObject("Tutorial"))
            tutorial->setActive(false);
        step(2);
        GameManager& gm = *GameManager::instance;
        ASSERT_EQ(gm.Enemies.size(), 1u);
        EnemyController& enemy = *gm.Enemies[0];
        // The far end of the path, read from the scene: the walk gets there and back.
        const glm::vec3 farEnd = enemy.EnemyPath->GetPointAtDistance(
            enemy.EnemyPath->length(), platform::BezierPath::EndRule::Stop);
        // Keeps the smallest distance over the whole run, because the enemy may have turned back
        // long before the 12 s are over.
        float closest = glm::distance(enemy.transform().position(), farEnd);
        for (int frame = 0; frame < 12 * 60; ++frame) {
            step();
            closest = std::min(closest, glm::distance(enemy.transform().position(), farEnd));
        }
        EXPECT_LT(closest, 0.5f);
        // No chase and an untouched popularity together show that the patrol never noticed the
        // player at the start.
        EXPECT_FALSE(enemy.PlayerToCatch);
        EXPECT_EQ(gm.popularity, 100);
        EXPECT_FALSE(enemy.EnemySight->viewMeshFilter->triangles().empty());
    }
}
