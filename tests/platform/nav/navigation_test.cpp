/*
 * Builds navigation meshes from a floor with boxes on it, then queries paths and moves agents
 * across them. The tests share one flow: boxes become vertices and triangles, NavMesh::build turns
 * these into a mesh or an error text, and paths or a crowd run on the result. Results are checked
 * against the boxes' own geometry, computed here independently of the mesh. Heights get loose
 * tolerances, and distances are mostly measured in the ground plane. Crowd tests simulate at 60
 * steps per second and judge positions, velocities and remaining distances.
 */
#include "platform/nav/navigation.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Serves both as input to the build and as the reference for checking its results. The yaw turns
// about +y, and halfExtents are measured from the centre along the box's own axes.
struct Box {
    glm::vec3 center;
    float yawDegrees;
    glm::vec3 halfExtents;

    glm::quat rotation() const {
        return glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    }
    // The point in the box's own frame, ignoring height.
    glm::vec2 local(glm::vec3 p) const {
        // Moving to the centre comes before undoing the yaw, since the box turns about its centre.
        // The result's y component holds the local z.
        const glm::vec3 l = glm::inverse(rotation()) * (p - center);
        return {l.x, l.z};
    }
    bool footprintContains(glm::vec3 p) const {
        const glm::vec2 l = local(p);
        // The comparisons are strict, so a point exactly on the edge counts as outside.
        return std::abs(l.x) < halfExtents.x && std::abs(l.y) < halfExtents.z;
    }
    // Whether the segment a-b passes over the box's footprint (slab test in the box frame).
    bool footprintCrossedBy(glm::vec3 a, glm::vec3 b) const {
        const glm::vec2 p = local(a), d = local(b) - p;
        const glm::vec2 half(halfExtents.x, halfExtents.z);
        // t0 to t1 is the part of the segment, as fractions from a to b, that lies within the
        // slabs handled so far. For half sizes (0.5, 4) and a segment from (-6, 0.5) to (6, -0.5),
        // the x slab leaves 5.5 / 12 to 6.5 / 12, about 0.458 to 0.542. The z slab spans -3.5 to
        // 4.5 and cuts nothing off, so the segment crosses.
        float t0 = 0, t1 = 1;
        for (int axis = 0; axis < 2; ++axis) {
            if (std::abs(d[axis]) < 1e-9f) {
                // A segment parallel to this slab is either outside it for its whole length or not
                // limited by it; dividing by d would blow up.
                if (std::abs(p[axis]) >= half[axis]) return false;
                continue;
            }
            float ta = (-half[axis] - p[axis]) / d[axis], tb = (half[axis] - p[axis]) / d[axis];
            // When the segment runs toward the negative side, the far face gives the smaller
            // fraction.
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            // An empty or single-point overlap is no crossing, so a path may touch a box's corner.
            if (t0 >= t1) return false;
        }
        return true;
    }
};

// A 20 x 20 floor at y = 0 with boxes standing on it.
NavMesh buildLevel(const std::vector<Box>& boxes) {
    NavMeshGeometry geometry;
    // The last argument holds half sizes: 10 each way makes the 20 x 20 floor.
    geometry.addFloor(glm::vec3(0), glm::quat(1, 0, 0, 0), glm::vec2(10, 10));
    for (const Box& b : boxes)
        geometry.addBox(b.center, b.rotation(), b.halfExtents);
    NavMeshBuildResult result = NavMesh::build(geometry.vertices(), geometry.triangles());
    EXPECT_TRUE(result.mesh) << result.error;
    return std::move(result.mesh.value());  // throws, failing the test, when the build failed
}

float flatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

TEST(NavMeshBuild, RefusesBadInputWithAReason) {
    const std::vector<glm::vec3> floor = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    // The wall reuses the floor's index list, so it is the vertical surface and not the triangles'
    // structure that gets it refused.
    const std::vector<glm::vec3> wall = {{-5, 0, 0}, {-5, 3, 0}, {5, 3, 0}, {5, 0, 0}};
    const std::vector<int> quad = {0, 1, 2, 0, 2, 3};
    NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0;
    NavMeshBuildSettings tinyCell;
    // The 10 x 10 floor would need 10000 cells along each side.
    tinyCell.cellSize = 0.001f;
    const std::vector<glm::vec3> notFinite = {
        {0, 0, 0}, {0, std::numeric_limits<float>::quiet_NaN(), 1}, {1, 0, 0}};
    struct Case {
        const char* name;
        std::vector<glm::vec3> vertices;
        std::vector<int> triangles;
        NavMeshBuildSettings settings;
        const char* reason;
    };
    const Case cases[] = {
        {"index out of range", floor, {0, 1, 4}, {}, "uses vertex 4 of 4"},
        {"dangling index", floor, {0, 1, 2, 0}, {}, "multiple of 3"},
        {"no triangles", floor, {}, {}, "no triangles"},
        {"NaN vertex", notFinite, {0, 1, 2}, {}, "vertex 1 is not finite"},
        {"zero cell size", floor, quad, zeroCell, "cellSize"},
        {"grid too large", floor, quad, tinyCell, "raise cellSize"},
        {"only a wall", wall, quad, {}, "no walkable surface"},
    };
    for (const Case& c : cases) {
        NavMeshBuildResult result = NavMesh::build(c.vertices, c.triangles, c.settings);
        EXPECT_FALSE(result.mesh) << c.name;
        // The message must name the actual problem, so a build that fails for a different reason
        // also fails the test.
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.name << ": " << result.error;
    }
}

TEST(NavMeshPath, CornersGoAroundAnObstacle) {
    for (float yaw : {0.0f, 30.0f, 90.0f}) {
        SCOPED_TRACE("wall yaw " + std::to_string(yaw));
        const Box wall{{0, 1, 0}, yaw, {0.5f, 1, 4}};
        const NavMesh mesh = buildLevel({wall});
        // The straight line between these points passes through the wall's centre, so it is
        // blocked at any yaw.
        const glm::vec3 from(-6, 0, 0.5f), to(6, 0, -0.5f);
        NavPath path;
        ASSERT_TRUE(mesh.calculatePath(from, to, path));
        EXPECT_EQ(path.status, NavPathStatus::Complete);
        // Start, goal and at least one turning point.
        ASSERT_GE(path.corners.size(), 3u);
        EXPECT_LT(flatDistance(path.corners.front(), from), 0.01f);
        EXPECT_LT(flatDistance(path.corners.back(), to), 0.01f);
        float length = 0;
        for (std::size_t i = 0; i < path.corners.size(); ++i) {
            EXPECT_NEAR(path.corners[i].y, 0, 0.3f);
            EXPECT_FALSE(wall.footprintContains(path.corners[i])) << "corner " << i;
            if (i == 0) continue;
            // Checking the corners alone is not enough: two corners outside the wall can still be
            // joined straight through it.
            EXPECT_FALSE(wall.footprintCrossedBy(path.corners[i - 1], path.corners[i]))
                << "segment " << i;
            length += glm::distance(path.corners[i - 1], path.corners[i]);
        }
        // Around the wall, not along some far detour.
        EXPECT_LT(length, glm::distance(from, to) + 6.0f);
    }
}

TEST(NavMeshPath, UnreachableAndOffMeshGoals) {
    const Box tower{{5, 1.5f, 5}, 0, {2, 1.5f, 2}};  // its top is walkable but out of reach
    std::vector<Box> boxes = {tower};
    // A closed pen of four walls around (-5, 0, -5).
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const glm::quat r = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        // The turned offset puts a wall 2.5 from the centre on each side. Its half length of 2.8
        // equals 2.5 plus the 0.3 half thickness, so neighbouring walls overlap at the corners and
        // leave no gap.
        boxes.push_back({glm::vec3(-5, 1, -5) + r * glm::vec3(2.5f, 0, 0), yaw, {0.3f, 1, 2.8f}});
    }
    const NavMesh mesh = buildLevel(boxes);
    const glm::vec3 start(0, 0, 0);
    NavPath path;  // reused on purpose: nothing of an earlier query may survive

    // Fills the path with a complete result first, so leftovers would be visible in the cases
    // below.
    ASSERT_TRUE(mesh.calculatePath(start, {-8, 0, 8}, path));
    ASSERT_EQ(path.status, NavPathStatus::Complete);

    struct Case {
        const char* name;
        glm::vec3 from, to;
        NavPathStatus status;
    };
    const Case cases[] = {
        {"tower top", start, {5, 3, 5}, NavPathStatus::Partial},
        {"inside the pen", start, {-5, 0, -5}, NavPathStatus::Partial},
        {"goal far off the mesh", start, {40, 0, 40}, NavPathStatus::Invalid},
        {"start far below the mesh", {0, -20, 0}, {-8, 0, 8}, NavPathStatus::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A partial path still returns true; callers must read the status to learn whether the
        // goal is reached.
        EXPECT_EQ(mesh.calculatePath(c.from, c.to, path), c.status != NavPathStatus::Invalid);
        EXPECT_EQ(path.status, c.status);
        if (c.status == NavPathStatus::Invalid) {
            // The preceding cases left corners in this object, so a failed query has to clear
            // them.
            EXPECT_TRUE(path.corners.empty());
            continue;
        }
        ASSERT_GE(path.corners.size(), 2u);
        EXPECT_LT(flatDistance(path.corners.front(), c.from), 0.01f);
        // It ends on the floor outside, as close to the goal as the floor gets.
        const glm::vec3 end = path.corners.back();
        EXPECT_NEAR(end.y, 0, 0.3f);
        // The tower's side is 2 from its goal and the pen's outer face 2.5 + 0.3 = 2.8. The limits
        // of 1.5 and 3.6 leave room for the margin kept around boxes but exclude an end inside
        // either one.
        EXPECT_GT(flatDistance(end, c.to), 1.5f);
        EXPECT_LT(flatDistance(end, c.to), 3.6f);
    }
}

// A path from a point off the mesh starts where the mesh is nearest to it: near a box's side, in
// its corner, deep inside it, and beside boxes turned at an angle. Checked against a grid of
// points around each start: none that lies on the mesh may be nearer than the snapped start.
TEST(NavMeshPath, StartsFromTheNearestPointOfTheMesh) {
    const std::vector<Box> boxes = {
        {{-4, 1, 0}, 0, {1, 1, 1}}, {{0, 1, 0}, 45, {1, 1, 0.6f}}, {{4, 1, 0}, 30, {0.3f, 1, 2}}};
    const NavMesh mesh = buildLevel(boxes);
    const glm::vec3 goal(0, 0, 7);
    NavPath path;
    const auto snapped = [&](glm::vec3 p) {
        // The first corner is where the query placed the start on the mesh. Without a path, a
        // point far outside the level is returned, which the assertion on start.x detects.
        return mesh.calculatePath(p, goal, path) ? path.corners.front() : glm::vec3(1e9f);
    };
    // A point counts as on the mesh when the query leaves it where it is.
    const auto onMesh = [&](glm::vec3 q) { return flatDistance(snapped(q), q) < 1e-3f; };
    constexpr float kGrid = 0.1f;
    int offMesh = 0;
    for (const Box& box : boxes) {
        for (float dx = -2; dx <= 2; dx += 0.35f) {
            for (float dz = -2.5f; dz <= 2.5f; dz += 0.35f) {
                // Drops the box's centre to floor height before adding the offset, so the starts
                // lie at y = 0.
                const glm::vec3 p = box.center * glm::vec3(1, 0, 1) + glm::vec3(dx, 0, dz);
                const glm::vec3 start = snapped(p);
                ASSERT_LT(start.x, 1e8f) << "no path from " << p.x << ", " << p.z;
                const float reach = flatDistance(start, p);
                // Starts moved by less than 0.05 were practically on the mesh and prove nothing
                // about snapping.
                if (reach < 0.05f) continue;
                ++offMesh;
                for (float qx = -reach; qx <= reach; qx += kGrid) {
                    for (float qz = -reach; qz <= reach; qz += kGrid) {
                        const glm::vec3 q = p + glm::vec3(qx, 0, qz);
                        // Only points nearer than the snapped start by more than one grid step
                        // count against it, which absorbs small errors. The cheap length test
                        // comes first, so the path query is skipped for the rest of the square.
                        if (glm::length(glm::vec2(qx, qz)) < reach - kGrid && onMesh(q))
                            ADD_FAILURE()
                                << "from " << p.x << ", " << p.z << " the start is " << reach
                                << " away, but " << q.x << ", " << q.z << " is on the mesh";
                    }
                }
            }
        }
    }
    EXPECT_GT(offMesh, 30);  // the grid reaches into every box's cleared margin
}

// Gives each crowd test one wall across the middle of the floor. The member order matters: the
// mesh is built from the wall and the crowd from the mesh, and members initialize in the order
// they are declared.
struct CrowdLevel : ::testing::Test {
    Box wall{{0, 1, 0}, 0, {0.5f, 1, 4}};
    NavMesh mesh = buildLevel({wall});
    NavCrowd crowd{mesh};
    NavAgentParams params;

    // Uses the params as they are at this moment, so a test must change them before adding. A
    // refused agent is reported as a failure and yields id 0.
    NavAgentId add(glm::vec3 position) {
        std::optional<NavAgentId> id = crowd.addAgent(position, params);
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
};

TEST_F(CrowdLevel, AgentWalksAroundTheWallAndStopsAtItsStoppingDistance) {
    params.stoppingDistance = 1.0f;
    const NavAgentId agent = add({-6, 0, 0});
    EXPECT_NEAR(crowd.position(agent).x, -6, 1e-4f);
    const glm::vec3 goal(6, 0, 0);
    ASSERT_TRUE(crowd.setDestination(agent, goal));
    // Given after setDestination, the new speed must hold for a trip already ordered; the top
    // speed is checked from both sides below.
    crowd.setSpeed(agent, 2.5f);

    float topSpeed = 0;
    // 20 s of simulation. The way round the wall is about 15 units, roughly 6 s at 2.5, so the
    // rest of the time shows that the agent stays stopped.
    for (int i = 0; i < 20 * 60; ++i) {
        crowd.update(kStep);
        EXPECT_FALSE(wall.footprintContains(crowd.position(agent))) << "step " << i;
        topSpeed = std::max(topSpeed, glm::length(crowd.velocity(agent)));
    }
    EXPECT_LE(topSpeed, 2.5f + 1e-3f);
    EXPECT_GT(topSpeed, 2.0f);
    EXPECT_LE(crowd.remainingDistance(agent), params.stoppingDistance + 0.05f);
    // The agent must not run on to the goal either: it ends at least 0.7 away.
    EXPECT_GT(flatDistance(crowd.position(agent), goal), params.stoppingDistance - 0.3f);
    EXPECT_LT(glm::length(crowd.velocity(agent)), 0.01f);
    // It faced its last leg of travel, toward +X and the goal.
    const glm::vec3 forward = crowd.rotation(agent) * glm::vec3(0, 0, 1);
    EXPECT_GT(glm::dot(forward, glm::normalize(goal - crowd.position(agent))), 0.7f);
}

TEST_F(CrowdLevel, FollowsADestinationMovedEveryFrame) {
    const NavAgentId agent = add({-6, 0, 0});
    // Swept across the wall, so the destination jumps to the far side and needs a new path.
    for (int i = 0; i <= 180; ++i) {
        // Moves the goal from x = -3 to 3 in steps of 1/30. On the way it lies inside the wall's
        // footprint, and those requests must be accepted too.
        ASSERT_TRUE(crowd.setDestination(agent, {-3 + 6.0f * i / 180, 0, 0}));
        crowd.update(kStep);
    }
    for (int i = 0; i < 10 * 60; ++i)
        crowd.update(kStep);
    EXPECT_LT(flatDistance(crowd.position(agent), {3, 0, 0}), 0.1f);
}

TEST_F(CrowdLevel, ZeroStepFreezesAndLongStepsAreClamped) {
    const NavAgentId agent = add({-6, 0, 6});
    ASSERT_TRUE(crowd.setDestination(agent, {6, 0, 6}));
    for (int i = 0; i < 60; ++i)
        crowd.update(kStep);
    const glm::vec3 position = crowd.position(agent), velocity = crowd.velocity(agent);
    const glm::quat rotation = crowd.rotation(agent);
    // Freezing is only meaningful for an agent in motion.
    ASSERT_GT(glm::length(velocity), 1.0f);

    // Zero, negative and NaN steps must change nothing at all, which is why the comparisons below
    // are exact.
    for (float dt : {0.0f, -kStep, std::numeric_limits<float>::quiet_NaN()})
        crowd.update(dt);
    EXPECT_EQ(crowd.position(agent), position);
    EXPECT_EQ(crowd.velocity(agent), velocity);
    EXPECT_EQ(crowd.rotation(agent), rotation);

    crowd.update(5.0f);  // a long hitch moves it by one clamped step at most
    // The longest step taken is 0.1 s, so the bound is a tenth of the speed instead of the 5 s
    // worth of travel.
    EXPECT_LE(glm::distance(crowd.position(agent), position), params.speed * 0.1f + 1e-3f);
}

TEST_F(CrowdLevel, StopBrakesToRest) {
    const NavAgentId agent = add({-6, 0, 6});
    ASSERT_TRUE(crowd.setDestination(agent, {6, 0, 6}));
    for (int i = 0; i < 60; ++i)
        crowd.update(kStep);
    crowd.stop(agent);
    // The remaining distance drops to zero at once, while the agent itself still needs time to
    // brake.
    EXPECT_EQ(crowd.remainingDistance(agent), 0);
    for (int i = 0; i < 60; ++i)
        crowd.update(kStep);
    EXPECT_LT(glm::length(crowd.velocity(agent)), 0.01f);
    EXPECT_LT(crowd.position(agent).x, 2.0f);
}

TEST_F(CrowdLevel, WarpMovesOneAgentAtOnceAndKeepsItsDestination) {
    const NavAgentId first = add({-6, 0, -6});
    const NavAgentId bystander = add({-6, 0, 6});
    const NavAgentId traveller = add({-8, 0, 0});
    crowd.removeAgent(first);  // frees a lower slot, so the warped agent is re-added elsewhere
    const glm::vec3 goal(-6, 0, 2);
    ASSERT_TRUE(crowd.setDestination(traveller, goal));
    for (int i = 0; i < 30; ++i)
        crowd.update(kStep);
    // Taken just before the warp, so any movement in the comparison below would come from the warp
    // alone.
    const glm::vec3 bystanderAt = crowd.position(bystander);

    ASSERT_TRUE(crowd.warp(traveller, {6, 0, -6}));
    EXPECT_LT(flatDistance(crowd.position(traveller), {6, 0, -6}), 1e-4f);
    EXPECT_EQ(crowd.velocity(traveller), glm::vec3(0));
    EXPECT_EQ(crowd.position(bystander), bystanderAt);

    // A target too far from the mesh is refused, and the agent stays where the last successful
    // warp put it.
    EXPECT_FALSE(crowd.warp(traveller, {40, 0, 40}));
    EXPECT_LT(flatDistance(crowd.position(traveller), {6, 0, -6}), 1e-4f);

    // No new destination is given: the agent finds its way to the old goal from the other side of
    // the wall.
    for (int i = 0; i < 15 * 60; ++i)
        crowd.update(kStep);
    EXPECT_LT(flatDistance(crowd.position(traveller), goal), 0.1f);

    // A removed agent's id stays dead even after its slot is taken again.
    EXPECT_FALSE(crowd.warp(first, {0, 0, 0}));
    EXPECT_FALSE(crowd.setDestination(first, {0, 0, 0}));
    // Reading the position of a dead id gives the zero vector, which is also a valid place on the
    // floor, so it cannot serve as a test for existence.
    EXPECT_EQ(crowd.position(first), glm::vec3(0));
    EXPECT_FALSE(crowd.addAgent({40, 0, 40}, params));
}

}  // namespace
}  // namespace platform
