/*
 * Gives an enemy its sight in two separate loops that share the same radius, angle and obstacle
 * mask. A timed search looks for targets, alerts the owning enemy when one is seen during an
 * action, and drains popularity until sight is lost. Each late update sweeps rays across the cone,
 * sharpens the edges of obstacles and builds a fan mesh with an outline. The drawing only shows
 * the cone and has no effect on what the search finds; the owning enemy sets the alert state that
 * selects the outline style.
 */
#include "enemies/EnemyFieldOfView.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "enemies/EnemyController.h"
#include "hud/UIManager.h"
#include "platform/math/rounding.h"
#include "platform/math/vector_math.h"
#include "platform/object/game_object.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"
#include "player/PlayerController.h"

REGISTER_COMPONENT(EnemyFieldOfView);

namespace {

// Every cone draws into the same buffers, one cone after another, before its mesh copies them:
// one set stays in cache for the whole crowd and keeps its capacity, where a set per cone would
// have to come back from memory for each cone every frame.
struct FanScratch {
    // Ray ends in world space, in order of angle. The vertices below hold the same points in the
    // cone's own space, with the origin placed in front.
    std::vector<glm::vec3> points;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    std::vector<glm::vec3> outlineVertices;
    std::vector<int> outlineTriangles;
};

// The contents last only until the next cone draws, so nothing may keep a reference past its own
// draw. The outline has separate buffers because it reads the fan's vertices while it writes.
FanScratch& fanScratch() {
    static FanScratch scratch;
    return scratch;
}

}  // namespace

void EnemyFieldOfView::ViewCastInfo::Reflect(platform::TypeBuilder<ViewCastInfo>& type) {
    type.field("hit", &ViewCastInfo::hit)
        .field("point", &ViewCastInfo::point)
        .field("distance", &ViewCastInfo::distance)
        .field("angle", &ViewCastInfo::angle);
}

void EnemyFieldOfView::EdgeInfo::Reflect(platform::TypeBuilder<EdgeInfo>& type) {
    type.field("pointA", &EdgeInfo::pointA).field("pointB", &EdgeInfo::pointB);
}

void EnemyFieldOfView::Reflect(platform::TypeBuilder<EnemyFieldOfView>& type) {
    type.field("visibleTargets", &EnemyFieldOfView::visibleTargets)
        .field("viewMeshFilter", &EnemyFieldOfView::viewMeshFilter)
        .field("viewRadius", &EnemyFieldOfView::viewRadius)
        .field("viewAngle", &EnemyFieldOfView::viewAngle)
        .field("targetMask", &EnemyFieldOfView::targetMask)
        .field("obstacleMask", &EnemyFieldOfView::obstacleMask)
        .field("meshResolution", &EnemyFieldOfView::meshResolution)
        .field("edgeResolveIterations", &EnemyFieldOfView::edgeResolveIterations)
        .field("edgeDistanceThreshold", &EnemyFieldOfView::edgeDistanceThreshold)
        .field("EC", &EnemyFieldOfView::EC)
        .field("directionOffset", &EnemyFieldOfView::directionOffset)
        .field("outlineMeshFilter", &EnemyFieldOfView::outlineMeshFilter)
        .method("FindVisibleTargets", &EnemyFieldOfView::FindVisibleTargets)
        .method("DrawFieldOfView", &EnemyFieldOfView::DrawFieldOfView);
}

// Deactivating the object stops its routines, so the search starts again each time the enemy
// shows its cone; otherwise a cone hidden once would stay blind. Disabling only the component
// leaves the routine running, so the old search goes first: two would drain twice as fast.
void EnemyFieldOfView::onEnable() {
    stopRoutine(searchRoutine);
    // Each search drains popularity at most once, so this delay also sets the drain rate: a
    // decrease of 2 costs about 10 per second.
    searchRoutine = startRoutine(FindTargetsAfterDelay(0.2f));
}

void EnemyFieldOfView::onStart() {
    if (viewMeshFilter)
        viewMeshFilter->meshName = "FOVMesh";
    else
        reportLevelDataError(*this, "viewMeshFilter", "is not set; the cone is not drawn");
}

void EnemyFieldOfView::onLateUpdate() {
    DrawFieldOfView();
}

platform::Routine EnemyFieldOfView::FindTargetsAfterDelay(float delay) {
    for (;;) {
        // Waiting comes first, so a cone that has just been shown sees nothing for one delay. The
        // loop has no end of its own and runs until the routine is stopped.
        co_await platform::WaitSeconds{delay};
        FindVisibleTargets();
    }
}

// Narrows the candidates in three steps: inside the sphere, inside the angle, and not hidden by an
// obstacle. What remains decides whether a chase starts, goes on or ends.
void EnemyFieldOfView::FindVisibleTargets() {
    visibleTargets.clear();
    const glm::vec3 eye = transform().position();
    const glm::vec3 forward = transform().forward();
    GameManager* hub = GameManager::instance.get();
    for (platform::Collider* collider :
         platform::Physics::OverlapSphere(eye, viewRadius, targetMask)) {
        platform::Transform& target = collider->transform();
        const glm::vec3 toTarget = target.position() - eye;
        const glm::vec3 dir = platform::normalizeSafe(toTarget);
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // no number; the clamp prevents that.
        const float cosine = glm::clamp(glm::dot(glm::normalize(forward), dir), -1.0f, 1.0f);
        // A target exactly at the eye has no direction and counts as straight ahead, so it is
        // seen.
        const float angle = dir == glm::vec3(0) ? 0.0f : glm::degrees(std::acos(cosine));
        // The angle is measured to one side: a viewAngle of 45 covers 90 degrees in all, and a
        // target at exactly 45 is already outside.
        if (angle >= viewAngle) continue;
        const float distance = glm::length(toTarget);
        // The ray ends at the target, so an obstacle behind it does not hide it.
        if (distance > 0 && platform::Physics::Raycast(eye, dir, distance, obstacleMask)) continue;
        // An object with several colliders turns up several times in the overlap but is listed
        // once.
        if (std::find(visibleTargets.begin(), visibleTargets.end(), &target) ==
            visibleTargets.end())
            visibleTargets.emplace_back(&target);
        // Seeing the target has no consequence by itself; an action must be under way at the
        // moment of the search.
        if (hub && hub->doingAction) {
            if (!EC) {
                reportLevelDataError(*this, "EC", "is not set; the cone has no enemy to alert");
                continue;
            }
            EC->SetPlayerTarget(&target);
            // Stays set after the action ends, so the chase and the drain go on for as long as a
            // target remains in view.
            followingPlayer = true;
        }
    }
    if (!followingPlayer) return;
    if (!hub || !hub->player) {
        reportLevelDataError(*this, "GameManager.player", "is not set; popularity is not drained");
        return;
    }
    // Once the player is caught the drain stops and the chase is not called off.
    if (hub->player->isCaught) return;
    // The drain comes before the check for lost sight, so the search that loses the target still
    // costs one step. It can also set isCaught, which is why that flag is tested again below: a
    // player caught by this very step stays chased.
    DrainPopularity();
    if (visibleTargets.empty() && !hub->player->isCaught) {
        if (hub->uiManager && hub->uiManager->PopularityValueText)
            hub->uiManager->PopularityValueText->colour = glm::vec4(1);
        // Cleared before the enemy is sent back, so later searches return early until a new action
        // is seen.
        followingPlayer = false;
        if (EC) EC->StopFollowingPlayer();
    }
}

// The caller has already checked the game manager and the player, and both are used here without a
// test.
void EnemyFieldOfView::DrainPopularity() {
    GameManager& hub = *GameManager::instance;
    const int old = hub.popularity;
    // Stops at zero: 3 left with a decrease of 5 gives 0, not -2. The exact zero matters, since
    // the comparison below and the enemy's chase both test for it.
    hub.popularity = std::max(0, hub.popularity - hub.decreaseInPopularity);
    if (hub.uiManager)
        hub.uiManager->SetPopularityValue(old, hub.popularity);
    else
        reportLevelDataError(*this, "GameManager.uiManager", "is not set");
    // This also writes false while popularity remains. That cannot undo an earlier catch, because
    // the caller returns before this point when the player is already caught.
    hub.player->isCaught = hub.popularity == 0;
}

void EnemyFieldOfView::DrawFieldOfView() {
    // The search admits a target up to viewAngle off the forward direction on either side: the
    // fan spans all of that, so the cone a player sees is the cone that sees.
    const float fanWidth = 2 * viewAngle;
    // A viewAngle of 45 at 0.5 rays per degree gives a 90 degree fan of 45 steps, each 2 degrees
    // wide.
    const int stepCount = platform::roundHalfEven(fanWidth * meshResolution);
    // No fan can be drawn without a step; a zero count would divide by zero below.
    if (stepCount < 1) {
        // An empty mesh replaces the fan from the previous frame, which would otherwise stay
        // visible.
        if (viewMeshFilter) viewMeshFilter->setTriangles({}, {});
        return;
    }
    const float stepAngle = fanWidth / static_cast<float>(stepCount);
    const float yaw = transform().eulerAngles().y;
    FanScratch& scratch = fanScratch();
    std::vector<glm::vec3>& points = scratch.points;
    points.clear();
    ViewCastInfo previous;
    // The count is inclusive, so 45 steps cast 46 rays and both rims of the cone get one.
    for (int i = 0; i <= stepCount; ++i) {
        const float angle = yaw - viewAngle + stepAngle * static_cast<float>(i);
        const ViewCastInfo cast = ViewCast(angle);
        if (i > 0) {
            const bool distanceJumps =
                std::abs(previous.distance - cast.distance) > edgeDistanceThreshold;
            // An obstacle's edge lies between two neighbouring rays when only one of them hits, or
            // when both hit at depths too far apart to be the same surface. Without the extra
            // points found here the fan would cut across corners and flicker as the enemy turns.
            if (previous.hit != cast.hit || (previous.hit && cast.hit && distanceJumps)) {
                const EdgeInfo edge = FindEdge(previous, cast);
                // Zero marks a side the search never moved; the neighbouring ray already stands
                // for it, and adding the zero point would pull the fan toward the world origin.
                if (!platform::approximatelyEqual(edge.pointA, glm::vec3(0)))
                    points.push_back(edge.pointA);
                if (!platform::approximatelyEqual(edge.pointB, glm::vec3(0)))
                    points.push_back(edge.pointB);
            }
        }
        // Added after the edge points, which lie at smaller angles. The triangles join neighbours
        // in the list, so this order must hold.
        points.push_back(cast.point);
        previous = cast;
    }

    std::vector<glm::vec3>& vertices = scratch.vertices;
    // Entry 0 stays at zero, the cone's own origin, and is the corner that all the triangles
    // share.
    vertices.assign(points.size() + 1, glm::vec3(0));
    const glm::mat4 worldToLocal = transform().worldToLocalMatrix();
    for (std::size_t k = 0; k < points.size(); ++k)
        vertices[k + 1] = glm::vec3(worldToLocal * glm::vec4(points[k], 1));
    std::vector<int>& triangles = scratch.triangles;
    triangles.clear();
    // Four points give three triangles: 0 1 2, 0 2 3 and 0 3 4. Fewer than two points give none.
    for (int k = 0; k + 1 < static_cast<int>(points.size()); ++k) {
        triangles.push_back(0);
        triangles.push_back(k + 1);
        triangles.push_back(k + 2);
    }
    DrawOutline(vertices);
    if (viewMeshFilter) viewMeshFilter->setTriangles(vertices, triangles);
}

// A flat ribbon around the fan (origin, the points in order, back to the origin), in the cone's
// own space; dashed while suspicious, so the pattern, not the hue, tells the two alerts apart.
void EnemyFieldOfView::DrawOutline(const std::vector<glm::vec3>& fan) {
    if (!outlineMeshFilter) return;
    std::vector<glm::vec3>& vertices = fanScratch().outlineVertices;
    std::vector<int>& triangles = fanScratch().outlineTriangles;
    vertices.clear();
    triangles.clear();
    const float width = alert == Alert::Alarmed ? 0.16f : 0.1f;
    const float dash = 0.35f, gap = 0.25f;  // world units along the rim
    float along = 0;                        // distance walked, for the dashes
    // Adds one stretch of ribbon as two triangles. The side vector is half the width, applied once
    // each way, so a width of 0.16 reaches 0.08 to either side of the rim.
    const auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 side) {
        const int first = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {a + side, a - side, b - side, b + side});
        triangles.insert(triangles.end(),
                         {first, first + 1, first + 2, first, first + 2, first + 3});
    };
    // While calm both lists stay empty, and handing them over at the end removes a ribbon drawn
    // earlier.
    if (alert != Alert::Calm && fan.size() >= 3) {
        for (std::size_t k = 0; k < fan.size(); ++k) {
            const glm::vec3 a = fan[k];
            // The remainder joins the last point back to the origin, closing the loop.
            const glm::vec3 b = fan[(k + 1) % fan.size()];
            const float length = glm::length(b - a);
            // Points that coincide have no direction, and dividing by their distance would spoil
            // the vertices.
            if (length < 1e-5f) continue;
            const glm::vec3 direction = (b - a) / length;
            const glm::vec3 side =
                glm::normalize(glm::cross(glm::vec3(0, 1, 0), direction)) * (width * 0.5f);
            if (alert == Alert::Alarmed) {
                quad(a, b, side);
                continue;
            }
            // The dashes lie at whole periods along the rim; keep the parts on this segment.
            const float period = dash + gap;
            // The first dash tried may have begun on an earlier segment. With 1.0 already walked
            // and a segment of 0.5, the dash from 0.6 to 0.95 is over and is dropped, and the one
            // from 1.2 to 1.55 is cut to the stretch from 0.2 to 0.5 on this segment.
            for (float start = std::floor(along / period) * period; start < along + length;
                 start += period) {
                const float from = std::max(start, along) - along;
                const float to = std::min(start + dash, along + length) - along;
                if (to > from) quad(a + direction * from, a + direction * to, side);
            }
            // Carrying the distance over lets a dash cut off at a corner finish on the next
            // segment, so the pattern does not restart at every ray.
            along += length;
        }
    }
    outlineMeshFilter->setTriangles(vertices, triangles);
}

glm::vec3 EnemyFieldOfView::DirectionFromAngle(float AngleInDegrees, bool angleIsGlobal) const {
    // Zero degrees points along +z and 90 along +x. A local angle has the object's yaw added
    // first; the drawing code passes world angles.
    if (!angleIsGlobal) AngleInDegrees += transform().eulerAngles().y;
    const float radians = AngleInDegrees * 0.017453292f;
    return {std::sin(radians), 0.0f, std::cos(radians)};
}

EnemyFieldOfView::ViewCastInfo EnemyFieldOfView::ViewCast(float globalAngle) const {
    const glm::vec3 dir = DirectionFromAngle(globalAngle, true) + directionOffset;
    const glm::vec3 eye = transform().position();
    if (auto hit = platform::Physics::Raycast(eye, dir, viewRadius, obstacleMask))
        return {true, hit->point, hit->distance, globalAngle};
    // A miss reports the full radius as its distance, so neighbouring misses show no jump in
    // depth.
    return {false, eye + dir * viewRadius, viewRadius, globalAngle};
}

// Halves the angle between two differing rays again and again to close in on the obstacle's edge.
// Rays at 10 and 12 degrees are narrowed to a gap of 0.25 after three rounds. With no rounds both
// points stay zero and the caller adds nothing.
EnemyFieldOfView::EdgeInfo EnemyFieldOfView::FindEdge(ViewCastInfo minViewCast,
                                                      ViewCastInfo maxViewCast) const {
    float minAngle = minViewCast.angle;
    float maxAngle = maxViewCast.angle;
    EdgeInfo edge;
    for (int i = 0; i < edgeResolveIterations; ++i) {
        const float angle = (minAngle + maxAngle) / 2;
        const ViewCastInfo cast = ViewCast(angle);
        const bool exceeded =
            std::abs(minViewCast.distance - cast.distance) > edgeDistanceThreshold;
        // The middle ray is compared with the original near ray each time. If it matches in hit
        // and depth the near side moves up to it, otherwise the far side moves down, so the edge
        // stays between the two.
        if (cast.hit == minViewCast.hit && !exceeded) {
            minAngle = angle;
            edge.pointA = cast.point;
        } else {
            maxAngle = angle;
            edge.pointB = cast.point;
        }
    }
    return edge;
}
