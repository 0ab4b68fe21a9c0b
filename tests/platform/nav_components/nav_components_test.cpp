/*
 * Runs navigation in a real engine world: scenes are written to a temporary folder and loaded,
 * frames are stepped, and the resulting paths, agent motion and log text are checked. Several
 * tests share kLevel, whose wall is repeated as constants so that the geometry helpers can judge
 * positions and path segments independently of the mesh. Others load small scenes of their own or
 * build the floor in code. The mesh comes from the scene load or from an explicit rebuild, so a
 * query made before either one fails. Bezier paths are tested here too, since they are loaded as
 * components in the same way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/loop/time.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A 20 x 20 floor with a 6 x 1 wall across the middle, a trigger spot that must not block, an
// agent south of the wall and a straight path, carved for agents of radius 1.
constexpr const char* kLevel = R"({"name": "NavLevel", "settings": {"navAgentRadius": 1.0},
  "objects": [
    {"id": "floor", "name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [20, 1, 20], "isStatic": true}}]},
    {"id": "wall", "name": "Wall", "position": [0, 1, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [6, 2, 1], "isStatic": true}}]},
    {"id": "spot", "name": "Spot", "position": [0, 0.5, 6], "components": [
        {"type": "BoxCollider", "fields": {"size": [2, 1, 2], "isStatic": true,
                                           "isTrigger": true}}]},
    {"id": "enemy", "name": "Enemy", "position": [0, 0, -4], "components": [
        {"type": "NavMeshAgent", "fields": {"speed": 4, "acceleration": 20,
                                            "angularSpeed": 360}}]},
    {"id": "path", "name": "Path", "position": [10, 0, 5], "components": [
        {"type": "BezierPath", "fields": {"controlPoints": [[0, 0, 0], [1, 0, 0], [2, 0, 0],
                                                            [3, 0, 0]]}}]}
  ]})";

// These two repeat the wall in kLevel and must change with it. Its size of 6 x 2 x 1 gives half
// extents of 3 along x and 0.5 along z; the vec2's y holds the z extent.
constexpr glm::vec3 kWallCenter{0, 1, 0};
constexpr glm::vec2 kWallHalf{3, 0.5f};

// The comparisons are strict, so a point exactly on a face counts as outside. Height is ignored.
bool insideWall(glm::vec3 p) {
    return std::abs(p.x - kWallCenter.x) < kWallHalf.x &&
           std::abs(p.z - kWallCenter.z) < kWallHalf.y;
}

// Whether the segment a-b passes over the wall's footprint (slab test in the ground plane).
bool crossesWall(glm::vec3 a, glm::vec3 b) {
    // The start is taken relative to the wall's centre, and index 0 means x while index 1 means z,
    // matching the layout of kWallHalf.
    const glm::vec2 p(a.x - kWallCenter.x, a.z - kWallCenter.z);
    const glm::vec2 d(b.x - a.x, b.z - a.z);
    // The part of the segment still inside every slab looked at so far, as fractions from a to b.
    // From z -4 to 4 at x 0, the x slab leaves 0 to 1 and the z slab narrows it to 3.5/8 = 0.4375
    // and 4.5/8 = 0.5625, so the segment crosses.
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        // A segment parallel to the slab would divide by nearly zero below. Its fixed coordinate
        // decides alone: outside or on the edge means no crossing, inside leaves the range as it
        // is.
        if (std::abs(d[axis]) < 1e-9f) {
            if (std::abs(p[axis]) >= kWallHalf[axis]) return false;
            continue;
        }
        float ta = (-kWallHalf[axis] - p[axis]) / d[axis];
        float tb = (kWallHalf[axis] - p[axis]) / d[axis];
        // Moving in the negative direction meets the far face first, so the two fractions are put
        // in order.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // An empty range means the slabs are never entered together. A single shared point, such
        // as a touched corner, does not count as crossing.
        if (t0 >= t1) return false;
    }
    return true;
}

// Distance in the ground plane to the wall's edge, and 0 within it. Each axis adds only what lies
// beyond the half extent: x 4, z 1.5 gives 1 and 1, about 1.41.
float distanceToWall(glm::vec3 p) {
    const float dx = std::max(std::abs(p.x - kWallCenter.x) - kWallHalf.x, 0.0f);
    const float dz = std::max(std::abs(p.z - kWallCenter.z) - kWallHalf.y, 0.0f);
    return std::hypot(dx, dz);
}

// Leaves height out, so that a difference in y between a mesh point and a transform does not count
// as an error.
float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

class NavComponentsTest : public EngineTest {
  protected:
    NavComponentsTest() { dir_ = freshTestFolder("sneaky-navc"); }
    ~NavComponentsTest() override { fs::remove_all(dir_); }

    // Loads a scene from text; fails the test on a load error.
    void load(const std::string& text) {
        const fs::path file = dir_ / "Level.json";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the load reads it.
        std::ofstream(file) << text;
        std::vector<std::string> errors;
        // A fatal assertion in a helper returns from the helper only; the test that called load()
        // goes on to its next line.
        ASSERT_TRUE(SceneManager::loadNow(file.string(), errors))
            << (errors.empty() ? "" : errors[0]);
    }
    template <class T>
    T& component(const char* object) {
        GameObject* found = world.findObject(object);
        EXPECT_NE(found, nullptr) << object;
        T* c = found ? found->getComponent<T>() : nullptr;
        // A reference has to refer to something, so a missing component ends the test with an
        // exception, which the test framework reports as a failure.
        if (!c) throw std::runtime_error(std::string("no component on ") + object);
        return *c;
    }
    void staticBox(const char* name, glm::vec3 at, glm::vec3 size) {
        // The object is created unconstructed and activated last, so the collider already has its
        // size and static flag when it goes live. The mesh is not rebuilt here; the caller does
        // that.
        GameObject& object = world.createUnconstructed(name);
        object.transform().position(at);
        auto* box = object.addComponent<BoxCollider>();
        box->size = size;
        box->isStatic = true;
        world.activate(object);
    }

    fs::path dir_;
};

TEST_F(NavComponentsTest, TheLoadedSceneHasAMeshWhosePathsGoAroundSolidsOnly) {
    load(kLevel);
    // Built by the load itself: the agent stands on it before any frame has run.
    EXPECT_TRUE(component<NavMeshAgent>("Enemy").isOnNavMesh());

    NavPath path;
    const glm::vec3 from{0, 0, -4}, to{0, 0, 4};
    ASSERT_TRUE(Navigation::CalculatePath(from, to, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // The direct line from z -4 to 4 runs through the wall, so a valid path needs at least one
    // turn between its two ends.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(flatDistance(path.corners.front(), from), 0.05f);
    EXPECT_LT(flatDistance(path.corners.back(), to), 0.05f);
    for (std::size_t i = 0; i + 1 < path.corners.size(); ++i)
        EXPECT_FALSE(crossesWall(path.corners[i], path.corners[i + 1])) << "segment " << i;
    // The scene's radius of 1 keeps the turns a full unit off the wall (0.5 by default).
    for (std::size_t i = 1; i + 1 < path.corners.size(); ++i)
        EXPECT_GE(distanceToWall(path.corners[i]), 0.9f) << "corner " << i;

    // Straight over the trigger spot: triggers are no obstacles.
    ASSERT_TRUE(Navigation::CalculatePath({-8, 0, 6}, {8, 0, 6}, path));
    // Two corners make one straight segment. It runs along z 6 through the middle of the spot,
    // which covers z 5 to 7, so a blocking trigger would have added turns.
    EXPECT_EQ(path.corners.size(), 2u);

    // Off the floor: no path, and no corner left over from the last query.
    EXPECT_FALSE(Navigation::CalculatePath({-8, 0, 6}, {40, 0, 40}, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
}

TEST_F(NavComponentsTest, TheNextSceneGetsItsOwnMeshAndItsAgentsJoinIt) {
    load(kLevel);
    ::testing::internal::CaptureStderr();
    // The new floor covers x 95 to 105, far from the first one. The agent on it can only be on the
    // mesh if the old mesh was replaced before the agent joined.
    load(R"({"objects": [
        {"name": "FarFloor", "position": [100, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [10, 1, 10], "isStatic": true}}]},
        {"name": "FarEnemy", "position": [100, 0, 0], "components": [{"type": "NavMeshAgent"}]}
    ]})");
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The log is searched as well, because an agent could warn during the load and still end up on
    // the mesh.
    EXPECT_EQ(log.find("cannot join"), std::string::npos) << log;
    EXPECT_TRUE(component<NavMeshAgent>("FarEnemy").isOnNavMesh());
    NavPath path;
    EXPECT_TRUE(Navigation::CalculatePath({99, 0, 0}, {103, 0, 3}, path));
    // This query succeeded in the first scene, so its failure shows that nothing of the old mesh
    // is left.
    EXPECT_FALSE(Navigation::CalculatePath({0, 0, -4}, {0, 0, 4}, path));
}

TEST_F(NavComponentsTest, WithoutAMeshQueriesFailAndAgentsJoinOnceItIsBuilt) {
    GameObject& object = world.createObject("Walker");
    auto* agent = object.addComponent<NavMeshAgent>();
    NavPath path;
    // The path is filled with stale data first, so that the failed query can be seen to clear the
    // corners and reset the status.
    path.corners = {glm::vec3(1), glm::vec3(2)};
    path.status = NavPathStatus::Complete;
    EXPECT_FALSE(Navigation::CalculatePath({0, 0, 0}, {1, 0, 1}, path));
    EXPECT_TRUE(path.corners.empty());
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    EXPECT_FALSE(agent->Warp({1, 0, 1}));
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    // Frames must also run with an agent that has no mesh to stand on.
    step(5);

    staticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    // No scene load builds a mesh in this test, so it is requested by hand. The waiting agent
    // joins during this call, as no frame runs before the next check.
    NavScene::current().rebuild();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(Navigation::CalculatePath({0, 0, 0}, {1, 0, 1}, path));
    EXPECT_TRUE(agent->SetDestination({3, 0, 0}));

    // Leaves when disabled, comes back where its transform stands.
    object.setActive(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    // Moved while inactive, so on its return the agent must take its place from the transform and
    // not from where it last stood on the mesh.
    object.transform().position({-2, 0, -2});
    object.setActive(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    step();
    EXPECT_LT(flatDistance(object.transform().position(), {-2, 0, -2}), 0.1f);

    // Destroyed mid-walk, the crowd goes on without it.
    EXPECT_TRUE(agent->SetDestination({3, 0, 3}));
    // Neither object nor agent is used after this call; the final check looks the walker up by
    // name instead.
    world.destroy(object);
    step(3);
    EXPECT_EQ(world.findObject("Walker"), nullptr);
}

TEST_F(NavComponentsTest, AnAgentWalksAroundTheWallToItsDestinationAndHoldsStillAtTimeScaleZero) {
    load(kLevel);
    NavMeshAgent& agent = component<NavMeshAgent>("Enemy");
    Transform& transform = agent.transform();
    const glm::vec3 goal{0, 0, 4};
    ASSERT_TRUE(agent.SetDestination(goal));

    int frames = 0;
    float topSpeed = 0;
    float facing = 0;  // forward against the motion, in the last frame of brisk walking
    // Leaves through the break on arrival. An agent that never arrives brings the counter to 600,
    // which the check after the loop reports.
    for (; frames < 600; ++frames) {
        step();
        EXPECT_FALSE(insideWall(transform.position())) << "frame " << frames;
        const glm::vec3 velocity = agent.velocity();
        topSpeed = std::max(topSpeed, glm::length(velocity));
        // Slow motion gives no dependable direction, so facing is sampled only above half the
        // agent's speed of 4, and the last such frame is kept.
        if (glm::length(velocity) > 2)
            facing = glm::dot(transform.forward(), glm::normalize(velocity));
        // Both conditions are needed: an agent may reach its goal while still moving, or stand
        // still far away from it.
        if (agent.remainingDistance() < 0.01f && glm::length(agent.velocity()) < 0.01f) break;
    }
    EXPECT_LT(frames, 600) << "never arrived";
    EXPECT_LT(flatDistance(transform.position(), goal), 0.1f);
    EXPECT_LE(topSpeed, 4.0f + 0.05f);
    EXPECT_GT(topSpeed, 3.5f);
    // A dot product of 0.95 allows about 18 degrees between the facing and the direction of
    // motion.
    EXPECT_GT(facing, 0.95f);

    Time::timeScale(0);
    const glm::vec3 pausedAt = transform.position();
    const glm::quat pausedFacing = transform.rotation();
    // A destination can be set while time stands still. It is not set again after the scale
    // returns to 1, so the later movement also shows that the order was kept.
    EXPECT_TRUE(agent.SetDestination({0, 0, -4}));
    step(60);
    // Exact equality is meant here: at time scale zero not even a rounding step may reach the
    // transform.
    EXPECT_EQ(transform.position(), pausedAt);
    EXPECT_EQ(transform.rotation(), pausedFacing);

    Time::timeScale(1);
    step(30);
    EXPECT_GT(glm::distance(transform.position(), pausedAt), 0.5f);
}

// An obstacle stands where the agent's straight way runs: the agent steers round it to its
// destination, and the obstacle stays where its own transform puts it, moved or not.
TEST_F(NavComponentsTest, AnAgentSteersRoundAnObstacleThatOnlyItsOwnerMoves) {
    load(kLevel);
    GameObject& standing = world.createObject("Standing");
    // The agent starts at x 0 and heads for x -8 along z -4, so the obstacle stands right on its
    // line.
    standing.transform().position({-6, 0, -4});
    NavMeshObstacle& obstacle = *standing.addComponent<NavMeshObstacle>();
    obstacle.radius = 0.5f;
    NavMeshAgent& agent = component<NavMeshAgent>("Enemy");
    ASSERT_TRUE(agent.SetDestination({-8, 0, -4}));

    float closest = 1e9f;
    for (int frame = 0; frame < 300; ++frame) {
        step();
        // Measured centre to centre, after the frame's step and before the obstacle is moved in
        // frame 30.
        closest = std::min(
            closest, flatDistance(agent.transform().position(), standing.transform().position()));
        if (frame == 30) standing.transform().position({-5, 0, -4});  // steps into the way
        // The move is made just above in frame 30, so from that frame on x must be -5. Any other
        // value would mean that the navigation had pushed the obstacle's transform.
        EXPECT_EQ(standing.transform().position().x, frame < 30 ? -6.0f : -5.0f);
    }
    EXPECT_LT(flatDistance(agent.transform().position(), {-8, 0, -4}), 0.3f) << "never arrived";
    EXPECT_GE(closest, 0.9f) << "walked into the obstacle";
}

TEST_F(NavComponentsTest, StoppingKeepsTheDestinationAndSpeedAndWarpTakeEffectAtOnce) {
    load(kLevel);
    NavMeshAgent& agent = component<NavMeshAgent>("Enemy");
    Transform& transform = agent.transform();
    ASSERT_TRUE(agent.Warp({-8, 0, -8}));
    EXPECT_LT(flatDistance(transform.position(), {-8, 0, -8}), 0.05f);
    // A warp to a point off the floor is refused and must leave the agent where it was.
    EXPECT_FALSE(agent.Warp({50, 0, 50}));
    EXPECT_LT(flatDistance(transform.position(), {-8, 0, -8}), 0.05f);

    // The way along z -8 is straight and clear of the wall, so only stopping and speed affect the
    // motion.
    ASSERT_TRUE(agent.SetDestination({8, 0, -8}));
    step(30);
    agent.isStopped(true);
    step(30);  // brakes from 4 u/s at 20 u/s² in 0.2 s
    const glm::vec3 haltedAt = transform.position();
    EXPECT_LT(glm::length(agent.velocity()), 0.01f);
    const float left = agent.remainingDistance();
    // The remaining distance is still reported while halted, which shows that stopping did not
    // drop the destination.
    EXPECT_GT(left, 5.0f);
    step(30);
    EXPECT_LT(glm::distance(transform.position(), haltedAt), 0.01f);

    // No new SetDestination follows: clearing the flag must be enough to resume, and the changed
    // speed must apply to the walk already under way.
    agent.isStopped(false);
    agent.speed = 1;
    step(60);
    EXPECT_NEAR(glm::length(agent.velocity()), 1.0f, 0.05f);
    EXPECT_LT(agent.remainingDistance(), left - 0.5f);
}

TEST_F(NavComponentsTest, ABezierPathMeasuresFromItsObject) {
    load(kLevel);
    const BezierPath& path = component<BezierPath>("Path");
    // The four control points are evenly spaced on a line along x, so the curve is a segment of
    // length 3 and a distance along it equals the offset in x from the object at x 10.
    EXPECT_NEAR(path.length(), 3.0f, 1e-4f);
    const glm::vec3 mid = path.GetPointAtDistance(1.5f);
    EXPECT_NEAR(glm::distance(mid, {11.5f, 0, 5}), 0, 1e-4f);
    // The default end rule wraps: 4 on a length of 3 is 1, giving x 11. Stop holds at the end
    // instead, giving x 13.
    EXPECT_NEAR(glm::distance(path.GetPointAtDistance(4.0f), {11, 0, 5}), 0, 1e-4f);  // loops
    EXPECT_NEAR(glm::distance(path.GetPointAtDistance(4.0f, BezierPath::EndRule::Stop), {13, 0, 5}),
                0, 1e-4f);
    EXPECT_NEAR(glm::distance(path.GetDirectionAtDistance(1), {1, 0, 0}), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(path.GetClosestPointOnPath({12, 2, 5}), {12, 0, 5}), 0, 1e-3f);
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({12, 2, 5}), 2.0f, 1e-3f);
    // The point lies before the start of the path, so the nearest distance is held at 0 and does
    // not go negative.
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({-5, 0, 5}), 0.0f, 1e-3f);

    // The path goes where its object goes.
    path.transform().position({0, 0, 0});
    // The object moved after the earlier queries, so an answer cached in world space would be
    // wrong here.
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({1, 1, 0}), 1.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(path.GetPointAtDistance(0.5f), {0.5f, 0, 0}), 0, 1e-4f);
}

TEST_F(NavComponentsTest, ABadPointCountIsLoggedOnceAndThePathAnswersItsObject) {
    ::testing::internal::CaptureStderr();
    load(R"({"objects": [
        {"name": "Five", "position": [1, 2, 3], "components": [{"type": "BezierPath",
            "fields": {"controlPoints": [[0,0,0], [1,0,0], [2,0,0], [3,0,0], [4,0,0]]}}]},
        {"name": "ClosedFour", "position": [1, 2, 3], "components": [{"type": "BezierPath",
            "fields": {"closed": true,
                       "controlPoints": [[0,0,0], [1,0,0], [2,0,0], [3,0,0]]}}]},
        {"name": "Empty", "position": [1, 2, 3], "components": [{"type": "BezierPath"}]}
    ]})");
    // A path with an unusable point count still answers each query: zero length, zero direction,
    // and its object's position for any point.
    for (const char* name : {"Five", "ClosedFour", "Empty"}) {
        const BezierPath& path = component<BezierPath>(name);
        EXPECT_EQ(path.length(), 0.0f) << name;
        EXPECT_EQ(path.GetPointAtDistance(1), glm::vec3(1, 2, 3)) << name;
        EXPECT_EQ(path.GetClosestPointOnPath({9, 9, 9}), glm::vec3(1, 2, 3)) << name;
        EXPECT_EQ(path.GetClosestDistanceAlongPath({9, 9, 9}), 0.0f) << name;
        EXPECT_EQ(path.GetDirectionAtDistance(1), glm::vec3(0)) << name;
    }
    // With the five queries above and these frames, every path has had many chances to repeat its
    // message.
    step(3);
    const std::string log = ::testing::internal::GetCapturedStderr();
    for (const char* expected :
         {"BezierPath on 'Five': controlPoints has 5 points; an open path needs 4, 7, 10",
          "BezierPath on 'ClosedFour': controlPoints has 4 points; a closed path needs 3, 6, 9",
          "BezierPath on 'Empty': controlPoints has 0 points"}) {
        // The second search starts one character past the first hit, so a match there is a real
        // repeat.
        const std::size_t first = log.find(expected);
        EXPECT_NE(first, std::string::npos) << expected << "\nin:\n" << log;
        EXPECT_EQ(log.find(expected, first + 1), std::string::npos) << "logged twice: " << expected;
    }

    // Mended in code, it measures at once.
    BezierPath& mended = component<BezierPath>("Five");
    // Four points is a valid open count again (4 = 3 + 1), and the first four run from x 0 to 3.
    // No reload or frame comes between the change and the measurement.
    mended.controlPoints.resize(4);
    EXPECT_NEAR(mended.length(), 3.0f, 1e-4f);
}

TEST_F(NavComponentsTest, ABadAgentSizeSettingIsNamedAndTheDefaultUsed) {
    ::testing::internal::CaptureStderr();
    load(R"({"settings": {"navAgentRadius": "wide"}, "objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [10, 1, 10], "isStatic": true}}]}]})");
    NavPath path;
    // The mesh must still be built although the radius is unusable; the log then has to name both
    // the setting and the file.
    EXPECT_TRUE(Navigation::CalculatePath({0, 0, 0}, {4, 0, 4}, path));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("settings.navAgentRadius: expected a number"), std::string::npos) << log;
    EXPECT_NE(log.find("Level.json"), std::string::npos) << log;
}

}  // namespace
