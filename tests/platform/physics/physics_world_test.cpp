/*
 * Checks the collision world through its public calls: contact events from step(), and rays and
 * sphere overlaps that answer at once. Colliders are added from definitions and afterwards named
 * by id, while user ids carried in hits and events let the tests name what was found. Contacts are
 * compared from one step() to the next, so each contact test moves or switches a collider and then
 * steps. Queries need no step and must reflect the present pose, radius and enabled state.
 */
#include "platform/physics/physics_world.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

namespace platform {
namespace {

// The defaults give a solid static box on layer 0. Static colliders raise no contacts among
// themselves, so a contact test needs a kinematic one in the pair.
ColliderDef box(glm::vec3 position, glm::vec3 half, std::uint32_t userId, int layer = 0,
                bool isTrigger = false, Motion motion = Motion::Static) {
    ColliderDef def;
    def.shape = BoxShape{half};
    def.position = position;
    def.layer = layer;
    def.isTrigger = isTrigger;
    def.motion = motion;
    def.userId = userId;
    return def;
}

ColliderDef sphere(glm::vec3 position, float radius, std::uint32_t userId, int layer = 0,
                   bool isTrigger = false, Motion motion = Motion::Static) {
    // Reuses box() for the common fields; the zero half extents are a filler that the next line
    // replaces.
    ColliderDef def = box(position, glm::vec3{0.0f}, userId, layer, isTrigger, motion);
    def.shape = SphereShape{radius};
    return def;
}

// Keeps the order of the ids, so comparing the result also checks the order in which a query
// returns them. Each id must still be in the world, because the optional is dereferenced.
std::vector<std::uint32_t> userIds(const PhysicsWorld& world, const std::vector<ColliderId>& ids) {
    std::vector<std::uint32_t> users;
    for (ColliderId id : ids)
        users.push_back(*world.userId(id));
    return users;
}

// Turns a miss into an empty optional, so one comparison can expect either a user or no hit.
std::optional<std::uint32_t> rayUser(const std::optional<RayHit>& hit) {
    if (!hit) return std::nullopt;
    return hit->userId;
}

// Adds each comparison as 0 or 1.
int count(const std::vector<ContactEvent>& events, ContactKind kind) {
    int n = 0;
    for (const auto& e : events)
        n += e.kind == kind;
    return n;
}

// A kinematic sphere crossing a trigger box: every enter and exit comes exactly when the shapes
// start and stop overlapping, not when the bounding boxes do.
TEST(PhysicsWorldContacts, TriggerEnteredAndLeftOnceAtTheExactSteps) {
    PhysicsWorld world;
    const ColliderId trigger = world.add(box({0, 0, 0}, {1, 1, 1}, 10, 0, true));
    const ColliderId ball =
        world.add(sphere({-3.05f, 0, 0}, 0.5f, 20, 0, false, Motion::Kinematic));
    std::vector<std::pair<float, ContactEvent>> seen;
    for (int i = 0; i <= 61; ++i) {
        // The shapes overlap while |x| is below 1 + 0.5 = 1.5. Starting at -3.05 with steps of 0.1
        // gives -1.55, then -1.45 for the enter, and 1.45, then 1.55 for the exit. No step lands
        // on 1.5 itself, where rounding would decide.
        const float x = -3.05f + 0.1f * static_cast<float>(i);
        world.setPose(ball, {x, 0, 0}, glm::quat{1, 0, 0, 0});
        for (const auto& e : world.step())
            seen.emplace_back(x, e);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second.kind, ContactKind::TriggerEnter);
    EXPECT_NEAR(seen[0].first, -1.45f, 1e-4f);
    EXPECT_EQ(seen[1].second.kind, ContactKind::TriggerExit);
    EXPECT_NEAR(seen[1].first, 1.55f, 1e-4f);
    for (const auto& [x, e] : seen) {
        EXPECT_EQ(e.a, trigger);
        EXPECT_EQ(e.b, ball);
        EXPECT_EQ(e.userA, 10u);
        EXPECT_EQ(e.userB, 20u);
    }
}

TEST(PhysicsWorldContacts, StaticCollidersNeverTouchEachOther) {
    PhysicsWorld world;
    // Both boxes are static and overlap, one of them a trigger, and still no event is due.
    world.add(box({0, 0, 0}, {1, 1, 1}, 1, 0, true));
    world.add(box({0, 0, 0}, {2, 0.1f, 2}, 2));
    EXPECT_TRUE(world.step().empty());
}

// The dirty spots need nothing when a spot vanishes under the character, and a key enabled
// inside the character's trigger must be seen entering it.
TEST(PhysicsWorldContacts, RemovingOrDisablingEndsContactsSilentlyAndEnablingReenters) {
    for (bool removeIt : {false, true}) {
        SCOPED_TRACE(removeIt ? "remove" : "disable");
        PhysicsWorld world;
        const ColliderId trigger = world.add(box({0, 0, 0}, {1, 1, 1}, 1, 0, true));
        const ColliderId ball = world.add(sphere({0, 0, 0}, 0.5f, 2, 0, false, Motion::Kinematic));
        EXPECT_EQ(count(world.step(), ContactKind::TriggerEnter), 1);
        if (removeIt) {
            world.remove(trigger);
            // Removal drops the contact without a TriggerExit, so code that waits for the exit
            // would not get one here.
            EXPECT_TRUE(world.step().empty());
            continue;
        }
        // Disabling forgets the contact as well. The ball has not moved when it is enabled again,
        // yet the overlap counts as new and is reported a second time.
        world.setEnabled(ball, false);
        EXPECT_TRUE(world.step().empty());
        world.setEnabled(ball, true);
        EXPECT_EQ(count(world.step(), ContactKind::TriggerEnter), 1);
    }
}

TEST(PhysicsWorldContacts, CollisionEnterOnceAndIgnoredPairsStaySilent) {
    PhysicsWorld world;
    const ColliderId enemy = world.add(sphere({0, 0, 0}, 0.5f, 1, 0, false, Motion::Kinematic));
    // The centres are 0.9 apart with radii summing to 1, so the spheres overlap, and the zone
    // contains both. That makes one collision and two trigger enters.
    const ColliderId player = world.add(sphere({0.9f, 0, 0}, 0.5f, 2, 0, false, Motion::Kinematic));
    const ColliderId zone = world.add(box({0, 0, 0}, {2, 2, 2}, 3, 0, true));

    auto first = world.step();
    EXPECT_EQ(count(first, ContactKind::CollisionEnter), 1);
    EXPECT_EQ(count(first, ContactKind::TriggerEnter), 2);
    EXPECT_TRUE(world.step().empty());

    world.ignoreCollision(enemy, player);
    world.ignoreCollision(zone, player);
    // The player still overlaps both others at 0.5, so silence here comes from the ignored pairs,
    // not from distance.
    world.setPose(player, {0.5f, 0, 0}, glm::quat{1, 0, 0, 0});
    EXPECT_TRUE(world.step().empty()) << "no exit for an ignored pair, and no new enter";

    // The ids are given in the other order than before, since a pair has no direction. The player
    // and the zone remain ignored and the enemy never left the zone, so a single event is
    // expected.
    world.ignoreCollision(player, enemy, false);
    const auto again = world.step();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].kind, ContactKind::CollisionEnter);
}

TEST(PhysicsWorldContacts, SolidCollidersWithinTwoCentimetresTouch) {
    PhysicsWorld world;
    world.add(box({0, 0, 0}, {1, 1, 1}, 1));
    // The box face is at x = 1 and the ball reaches down to 1.015, a gap of 1.5 cm that still
    // counts as touching. At 1.6 the gap is 10 cm.
    const ColliderId ball = world.add(sphere({1.515f, 0, 0}, 0.5f, 2, 0, false, Motion::Kinematic));
    EXPECT_EQ(count(world.step(), ContactKind::CollisionEnter), 1);
    world.setPose(ball, {1.6f, 0, 0}, glm::quat{1, 0, 0, 0});
    EXPECT_TRUE(world.step().empty()) << "a solid pair ends without an event";
    world.setPose(ball, {1.515f, 0, 0}, glm::quat{1, 0, 0, 0});
    // The silent end still cleared the contact, otherwise this return would not be a new enter.
    EXPECT_EQ(count(world.step(), ContactKind::CollisionEnter), 1);
}

// Along +z: a trigger on layer 1, a box on layer 2, a sphere on layer 3.
class PhysicsWorldQueries : public ::testing::Test {
  protected:
    // From the origin along +z the near faces are at 1.5 for the trigger, 3.5 for the box and 5.5
    // for the sphere; the expected hits and reaches follow from these.
    void SetUp() override {
        world.add(box({0, 0, 2}, {1, 1, 0.5f}, 1, 1, true));
        world.add(box({0, 0, 4}, {1, 1, 0.5f}, 2, 2));
        world.add(sphere({0, 0, 6}, 0.5f, 3, 3));
    }
    PhysicsWorld world;
};

TEST_F(PhysicsWorldQueries, RaysKeepToTheirLayersAndSkipTriggersUnlessAsked) {
    struct Case {
        LayerMask layers;
        TriggerQuery triggers;
        float maxDistance;
        std::optional<std::uint32_t> user;
    };
    // Layers are bits of a mask, so 1u << 3 looks at layer 3 alone and 0 at none. The reach is
    // inclusive: 3.5 just gets to the box face and 3.49 does not.
    const Case cases[] = {
        {kAllLayers, TriggerQuery::Ignore, 100, 2u},
        {kAllLayers, TriggerQuery::Include, 100, 1u},
        {1u << 1, TriggerQuery::Ignore, 100, std::nullopt},
        {1u << 3, TriggerQuery::Ignore, 100, 3u},
        {(1u << 1) | (1u << 3), TriggerQuery::Include, 100, 1u},
        {kAllLayers, TriggerQuery::Ignore, 3.49f, std::nullopt},
        {kAllLayers, TriggerQuery::Ignore, 3.5f, 2u},
        {0, TriggerQuery::Include, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.layers << " reach " << c.maxDistance);
        EXPECT_EQ(rayUser(world.raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.layers, c.triggers)),
                  c.user);
    }
    // The direction has length 5, yet the distance comes back in world units: 5.5, not 1.1.
    const auto hit = world.raycast({0, 0, 0}, {0, 0, 5}, 100, 1u << 3);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-5f);
    EXPECT_NEAR(hit->point.z, 5.5f, 1e-5f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f);
}

TEST_F(PhysicsWorldQueries, OverlapsKeepToTheirLayersAndIncludeTriggersUnlessAsked) {
    using Users = std::vector<std::uint32_t>;
    // No trigger argument is given, and user 1 is found: overlaps include triggers by default,
    // whereas rays skip them.
    EXPECT_EQ(userIds(world, world.overlapSphere({0, 0, 4}, 2.0f)), (Users{1, 2, 3}));
    EXPECT_EQ(
        userIds(world, world.overlapSphere({0, 0, 4}, 2.0f, kAllLayers, TriggerQuery::Ignore)),
        (Users{2, 3}));
    EXPECT_EQ(userIds(world, world.overlapSphere({0, 0, 4}, 2.0f, 1u << 1)), (Users{1}));
    // The trigger ends at z = 2.5 and the sphere begins at 5.5, both exactly 1.5 from the centre
    // at 4.
    EXPECT_EQ(userIds(world, world.overlapSphere({0, 0, 4}, 1.5f)), (Users{1, 2, 3}))
        << "touching counts";
    EXPECT_EQ(userIds(world, world.overlapSphere({0, 0, 4}, 1.49f)), (Users{2}));
}

TEST_F(PhysicsWorldQueries, DisabledAndRemovedCollidersAreInvisible) {
    // The wall stands in front of the others, so rays that miss it fall through to the next solid,
    // user 2.
    const ColliderId wall = world.add(box({0, 0, 1}, {1, 1, 0.1f}, 4));
    EXPECT_EQ(rayUser(world.raycast({0, 0, 0}, {0, 0, 1}, 100)), 4u);
    world.setEnabled(wall, false);
    EXPECT_FALSE(world.isEnabled(wall));
    EXPECT_EQ(rayUser(world.raycast({0, 0, 0}, {0, 0, 1}, 100)), 2u);
    EXPECT_EQ(userIds(world, world.overlapSphere({0, 0, 1}, 0.2f)), std::vector<std::uint32_t>{});
    world.setEnabled(wall, true);
    EXPECT_EQ(userIds(world, world.overlapSphere({0, 0, 1}, 0.2f)), std::vector<std::uint32_t>{4});

    world.remove(wall);
    EXPECT_FALSE(world.contains(wall));
    EXPECT_EQ(world.userId(wall), std::nullopt);
    // Calls with the id of a removed collider must have no effect, neither reviving it nor
    // touching the one added next.
    world.setEnabled(wall, true);
    world.setPose(wall, {0, 0, 0}, glm::quat{1, 0, 0, 0});
    const ColliderId reused = world.add(box({0, 0, 1}, {1, 1, 0.1f}, 5));
    EXPECT_NE(reused, wall) << "a removed id never names the collider that takes its place";
    EXPECT_EQ(world.userId(wall), std::nullopt);
    EXPECT_EQ(rayUser(world.raycast({0, 0, 0}, {0, 0, 1}, 100)), 5u);
}

TEST_F(PhysicsWorldQueries, MovedCollidersAreFoundWhereTheyAreNow) {
    const ColliderId guard = world.add(sphere({5, 0, 0}, 0.5f, 4, 3, false, Motion::Kinematic));
    // No step() follows the move, so queries must pick up the new pose by themselves.
    world.setPose(guard, {0, 0, 1}, glm::quat{1, 0, 0, 0});
    EXPECT_EQ(rayUser(world.raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 3)), 4u);
    EXPECT_EQ(userIds(world, world.overlapSphere({5, 0, 0}, 0.6f)), std::vector<std::uint32_t>{});
    world.setPose(guard, {5, 0, 0}, glm::quat{1, 0, 0, 0});
    // With the guard back at its old place the ray passes on to the sphere behind it, so no trace
    // of the guard may remain at z = 1.
    EXPECT_EQ(rayUser(world.raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 3)), 3u);
    EXPECT_EQ(userIds(world, world.overlapSphere({5, 0, 0}, 0.6f)), std::vector<std::uint32_t>{4});
}

// Rays look through the layers one at a time; which of two equally near faces is hit must not
// depend on that order.
TEST(PhysicsWorldRays, OfTwoEquallyNearFacesTheFirstAddedIsHit) {
    PhysicsWorld world;
    // Both near faces are at z = 2. The first added box sits on the higher layer, so a search
    // through rising layers that kept its first find would wrongly answer 2.
    world.add(box({0, 0, 3}, {1, 1, 1}, 1, 5));
    world.add(box({0, 0, 3.5f}, {1, 1, 1.5f}, 2, 2));
    const auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 1u);
    EXPECT_FLOAT_EQ(hit->distance, 2.0f);
}

// The vision cone bisects between rays that hit and rays that miss a wall's corner: the answer
// must be right to the millimetre at a rotated box's edge.
TEST(PhysicsWorldRays, ExactAtTheEdgesOfRotatedBoxesAndBlindInsideColliders) {
    PhysicsWorld world;
    ColliderDef def = box({0, 0, 5}, {1, 1, 1}, 1);
    def.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3{0, 1, 0});
    world.add(def);
    // The face normal and an edge direction of the box, in the world.
    const glm::vec3 faceNormal = def.rotation * glm::vec3{0, 0, -1};
    // The box is turned 30 degrees about y, so the edge is found by walking along this turned side
    // axis from the face centre.
    const glm::vec3 edgeSide = def.rotation * glm::vec3{1, 0, 0};
    const glm::vec3 faceCenter = glm::vec3{0, 0, 5} + faceNormal;
    for (float inset : {0.001f, -0.001f}) {
        // The edge is 1 from the face centre. The ray starts 3 in front of the face, at 0.999
        // along the side for a hit and at 1.001 for a miss.
        const glm::vec3 origin = faceCenter + edgeSide * (1.0f - inset) + faceNormal * 3.0f;
        const auto hit = world.raycast(origin, -faceNormal, 10);
        EXPECT_EQ(hit.has_value(), inset > 0) << "inset " << inset;
        if (hit) {
            EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
            EXPECT_NEAR(glm::dot(hit->normal, faceNormal), 1.0f, 1e-5f);
        }
    }
    EXPECT_FALSE(world.raycast({0, 0, 5}, {0, 0, 1}, 10)) << "the origin lies inside the box";

    ColliderDef capsule = sphere({0, 0, -5}, 0, 2);
    // The second value is the full height, caps included: the top is at y = 1.5, so a ray from y =
    // 5 travels 3.5. The straight part ends at y = 1, so at 0.9 the side is met at the full
    // radius, 2.5 from x = 3.
    capsule.shape = CapsuleShape{0.5f, 3.0f};
    world.add(capsule);
    EXPECT_NEAR(world.raycast({0, 5, -5}, {0, -1, 0}, 10)->distance, 3.5f, 1e-5f);
    EXPECT_NEAR(world.raycast({3, 0.9f, -5}, {-1, 0, 0}, 10)->distance, 2.5f, 1e-5f);
    EXPECT_FALSE(world.raycast({0, 1.0f, -5}, {-1, 0, 0}, 10)) << "inside the capsule's top cap";
}

// A crowd of boxes on one layer, turned every way and overlapping, so that the box a ray enters
// first is often not the one it hits first: every ray of a full circle from several eyes finds
// the same nearest hit as the boxes asked one at a time.
TEST(PhysicsWorldRays, AmongManyBoxesTheNearestIsHit) {
    std::vector<ColliderDef> defs;
    for (int i = 0; i < 48; ++i) {
        const float a = static_cast<float>(i);
        // The remainders scatter the boxes over x and z from -8 to 8 in a fixed pattern, so each
        // run tests the same crowd. The half height of 1 covers the eyes at 0 and 0.5 up or down,
        // which makes the hits a matter of x and z.
        ColliderDef def = box({std::fmod(a * 3.7f, 16.0f) - 8, 0, std::fmod(a * 5.3f, 16.0f) - 8},
                              {0.3f + std::fmod(a * 0.37f, 1.5f), 1, 0.2f + std::fmod(a, 3.0f)},
                              static_cast<std::uint32_t>(i + 1));
        def.rotation = glm::angleAxis(glm::radians(a * 23.0f), glm::vec3{0, 1, 0});
        defs.push_back(def);
    }
    PhysicsWorld all;
    std::vector<PhysicsWorld> alone(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        all.add(defs[i]);
        // Each box also gets a world of its own, which gives answers that cannot depend on how a
        // crowd is searched.
        alone[i].add(defs[i]);
    }
    for (glm::vec3 eye : {glm::vec3{0, 0, 0}, glm::vec3{-9, 0.5f, 3}, glm::vec3{6, -0.5f, -9}}) {
        for (int step = 0; step < 360; step += 3) {
            const float angle = glm::radians(static_cast<float>(step));
            const glm::vec3 direction{std::sin(angle), 0, std::cos(angle)};
            std::optional<RayHit> nearest;
            for (const PhysicsWorld& one : alone) {
                const auto hit = one.raycast(eye, direction, 12);
                // The strict comparison leaves a tie with the earlier box, in line with the rule
                // that the first added is hit.
                if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
            }
            const auto hit = all.raycast(eye, direction, 12);
            SCOPED_TRACE(testing::Message() << "eye " << eye.x << ", " << eye.z << " at " << step);
            ASSERT_EQ(hit.has_value(), nearest.has_value());
            if (!hit) continue;
            EXPECT_EQ(hit->userId, nearest->userId);
            // Exact equality is wanted here: the same box and the same ray should give the same
            // number whether or not other boxes are present.
            EXPECT_EQ(hit->distance, nearest->distance);
        }
    }
}

TEST(PhysicsWorldSpheres, RadiusChangeReachesQueriesAndContacts) {
    PhysicsWorld world;
    const ColliderId detector = world.add(sphere({0, 0, 0}, 1.0f, 1, 0, true));
    world.add(box({3, 0, 0}, {0.5f, 0.5f, 0.5f}, 2, 0, false, Motion::Kinematic));
    // The detector reaches x = 1 and the box begins at 2.5, so they start apart.
    EXPECT_TRUE(world.step().empty());
    EXPECT_EQ(userIds(world, world.overlapSphere({2.45f, 0, 0}, 0.1f)),
              std::vector<std::uint32_t>{2});
    // The ray goes from y = 3 down to 1.5 and stops short of the sphere's top at 1.
    EXPECT_FALSE(world.raycast({0, 3, 0}, {0, -1, 0}, 1.5f, kAllLayers, TriggerQuery::Include));

    // At 2.6 the sphere passes the box face at 2.5, so the enter comes from growth alone, without
    // a new pose. Its top is now 0.4 below the ray's origin.
    world.setSphereRadius(detector, 2.6f);
    EXPECT_EQ(count(world.step(), ContactKind::TriggerEnter), 1);
    EXPECT_EQ(userIds(world, world.overlapSphere({2.45f, 0, 0}, 0.1f)),
              (std::vector<std::uint32_t>{1, 2}));
    const auto top = world.raycast({0, 3, 0}, {0, -1, 0}, 1.5f, kAllLayers, TriggerQuery::Include);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->distance, 0.4f, 1e-5f);

    world.setSphereRadius(detector, 1.0f);
    // Shrinking ends the overlap with a TriggerExit, unlike removing or disabling a collider.
    EXPECT_EQ(count(world.step(), ContactKind::TriggerExit), 1);
}

}  // namespace
}  // namespace platform
