/*
 * Builds small hierarchies in the fixture's world and checks world poses against hand-worked
 * positions. The poses are set through local and world setters and read back as points, directions
 * and angles. The later tests cover reparenting, looking at a point and finding children by path.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtx/norm.hpp>

#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Compares squared lengths, so the limit of 1e-8 lets the two points lie up to 0.0001 apart.
void expectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_LT(glm::length2(actual - expected), 1e-8f)
        << actual.x << "," << actual.y << "," << actual.z;
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, ChildFollowsParentPoseAndScale) {
    Transform& parent = world.createObject("P").transform();
    Transform& child = world.createObject("C").transform();
    child.setParent(&parent);
    parent.position({10, 0, 0});
    parent.eulerAngles({0, 90, 0});
    parent.localScale({2, 2, 2});
    // The local offset is scaled, turned, then moved: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0),
    // then (12, 0, 0).
    child.localPosition({0, 0, 1});
    expectNear(child.position(), {12, 0, 0});  // +z turned to +x, doubled
    expectNear(child.forward(), {1, 0, 0});
    expectNear(parent.inverseTransformPoint({12, 0, 0}), {0, 0, 1});

    // Setting a world position solves for the local one: (10, 4, 0) less the parent's (10, 0, 0)
    // is (0, 4, 0), the yaw leaves y alone, and the scale of 2 halves it.
    child.position({10, 4, 0});
    expectNear(child.localPosition(), {0, 2, 0});
}

// World poses are kept between moves: every way of moving an ancestor must reach a descendant
// whose pose was read before.
TEST_F(TransformTest, AGrandchildSeesEveryMoveAboveIt) {
    Transform& top = world.createObject("Top").transform();
    Transform& middle = world.createObject("Middle").transform();
    Transform& leaf = world.createObject("Leaf").transform();
    middle.setParent(&top);
    leaf.setParent(&middle);
    leaf.localPosition({0, 0, 1});
    struct Move {
        const char* name;
        std::function<void()> apply;
        glm::vec3 leafPosition;
    };
    // The moves build on each other, so their order matters. After "position" top stays at x = 2,
    // so the -90 degree yaw puts the leaf at 2 - 1 = 1, and the scale of 3 then puts it at 2 - 3 =
    // -1.
    const Move moves[] = {
        {"localPosition",
         [&] {
             top.localPosition({1, 0, 0});
         },
         {1, 0, 1}},
        {"position",
         [&] {
             top.position({2, 0, 0});
         },
         {2, 0, 1}},
        {"localRotation",
         [&] { top.localRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))); },
         {3, 0, 0}},
        {"localEulerAngles",
         [&] {
             top.localEulerAngles({0, 180, 0});
         },
         {2, 0, -1}},
        {"rotation", [&] { top.rotation(glm::quat(1, 0, 0, 0)); }, {2, 0, 1}},
        {"eulerAngles",
         [&] {
             top.eulerAngles({0, -90, 0});
         },
         {1, 0, 0}},
        {"localScale",
         [&] {
             top.localScale({3, 3, 3});
         },
         {-1, 0, 0}},
        {"setParent", [&] { middle.setParent(nullptr, false); }, {0, 0, 1}},
        {"middle moved",
         [&] {
             middle.localPosition({0, 5, 0});
         },
         {0, 5, 1}},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        (void)leaf.position();
        (void)leaf.rotation();
        move.apply();
        expectNear(leaf.position(), move.leafPosition);
        expectNear(leaf.transformPoint({0, 0, 0}), move.leafPosition);
        // Once middle is detached with its unturned local pose, top's rotation no longer counts
        // and forward is plain +z.
        expectNear(leaf.forward(), middle.parent() ? top.forward() : glm::vec3(0, 0, 1));
        expectNear(leaf.inverseTransformPoint(move.leafPosition), {0, 0, 0});
    }
}

TEST_F(TransformTest, SetParentKeepsTheWorldPose) {
    Transform& parent = world.createObject("P").transform();
    Transform& child = world.createObject("C").transform();
    parent.position({1, 2, 3});
    parent.eulerAngles({0, 45, 0});
    child.position({5, 5, 5});
    // Without the second argument the world pose is kept and the local one recomputed, unlike the
    // setParent(nullptr, false) above.
    child.setParent(&parent);
    expectNear(child.position(), {5, 5, 5});
    child.setParent(nullptr);
    expectNear(child.position(), {5, 5, 5});
}

TEST_F(TransformTest, EulerAnglesRoundTripAndLookAt) {
    Transform& t = world.createObject("T").transform();
    t.eulerAngles({30, 120, 0});
    expectNear(t.eulerAngles(), {30, 120, 0});
    t.eulerAngles({0, 90, 0});
    expectNear(t.forward(), {1, 0, 0});  // yaw 90 looks along +x

    t.position({0, 0, 0});
    // The argument is a point, not a direction; from the origin the two coincide.
    t.lookAt({0, 0, -5});
    expectNear(t.forward(), {0, 0, -1});
    expectNear(t.up(), {0, 1, 0});
    t.lookAt({0, 0, 0});  // at its own position: keeps the rotation
    expectNear(t.forward(), {0, 0, -1});
}

TEST_F(TransformTest, FindsChildrenByPath) {
    GameObject& hud = world.createObject("HUD");
    GameObject& play = world.createObject("GamePlay");
    GameObject& bar = world.createObject("TopBar");
    play.transform().setParent(&hud.transform());
    bar.transform().setParent(&play.transform());
    EXPECT_EQ(hud.transform().find("GamePlay/TopBar"), &bar.transform());
    // A path whose first part matches still gives null when a later part does not.
    EXPECT_EQ(hud.transform().find("GamePlay/Missing"), nullptr);
    EXPECT_EQ(bar.transform().siblingIndex(), 0);
    bar.transform().setParent(&bar.transform());  // a cycle is refused
    EXPECT_EQ(bar.transform().parent(), &play.transform());
}

}  // namespace
