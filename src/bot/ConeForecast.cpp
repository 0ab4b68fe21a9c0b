/*
 * Predicts when a point will come into view of the neighbours, by sampling their cones ahead of
 * time and testing points against the samples. The constructor reads each active neighbour once,
 * then steps a copy of its patrol state in kStep steps, storing for each sample one or more looks
 * it may have. The queries turn times into sample indices, and one look that sees the point is
 * enough to count as seen. Times count from construction, so a forecast goes stale as the game
 * runs on. Sight lines are cast at query time, against the obstacles as they stand then.
 */
#include "bot/ConeForecast.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyFieldOfView.h"
#include "platform/nav/bezier_path.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/scene/world.h"
#include "player/PlayerController.h"

namespace {

using platform::BezierPath;

glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0, v.z};
}

// The patrol state of one neighbour, stepped as the neighbour steps it.
struct Patrol {
    float distance = 0;
    bool back = false;
    bool waiting = false;
    float waited = 0;
    bool switching = false;
    float switched = 0;

    bool paused() const { return waiting || switching; }

    // Waiting and switching are both set on reaching an end but run one after the other, because
    // the waiting branch is tested first. The direction flips on arrival, not on departure, so
    // during the pause back already names the way it will leave.
    void advance(const EnemyController& enemy, float dt) {
        if (waiting) {
            waited += dt;
            if (waited >= enemy.waitTimeBeforeSwitchingDirectionMax) {
                waiting = false;
                waited = 0;
            }
        } else if (switching) {
            switched += dt;
            if (switched >= enemy.SwitchDirectionSpeed) switching = false;
        } else {
            distance += back ? -dt * enemy.MoveSpeed : dt * enemy.MoveSpeed;
            // Clamping makes the end tests exact: at 9.9 of 10 with a 0.2 step, distance becomes
            // 10 rather than 10.1 and the pause begins.
            distance = std::min(std::max(distance, 0.0f), enemy.PathEndLimit);
            const bool atStart = back && distance <= 0;
            const bool atEnd = !back && distance >= enemy.PathEndLimit;
            if (atStart || atEnd) {
                back = atEnd;
                waiting = switching = true;
                switched = 0;
            }
        }
    }
};

constexpr float kTurnTime = 0.6f;  // seconds a neighbour may take to turn round

// Unit direction of travel across the floor. Where the path has no horizontal direction it returns
// zero, which avoids a division by zero and which sees() takes as facing any way.
glm::vec3 heading(const BezierPath& path, float distance, bool back) {
    const glm::vec3 d = flat(path.GetDirectionAtDistance(distance, BezierPath::EndRule::Stop));
    const float length = glm::length(d);
    if (length < 1e-5f) return glm::vec3(0);
    return (back ? -d : d) / length;
}

}  // namespace

ConeForecast::ConeForecast(float horizon) {
    // The extra one is the sample at time zero: a horizon of 0.5 gives 6 samples, and a horizon of
    // 0 still gives one.
    sampleCount_ = static_cast<std::size_t>(std::ceil(horizon / kStep)) + 1;
    // The detection sphere hears the character once it touches the character's body.
    float bodyRadius = 0;
    if (const GameManager* hub = GameManager::instance.get(); hub && hub->player)
        if (const auto* body =
                hub->player->gameObject().getComponent<platform::CharacterController>())
            bodyRadius = body->radius;
    for (EnemyController* enemy : platform::World::current().findComponents<EnemyController>()) {
        EnemyFieldOfView* sight = enemy->EnemySight.get();
        // Switched off, a neighbour stands where it is with its cone hidden: it sees nothing.
        if (!sight || !enemy->Active) continue;
        Cone cone;
        cone.radius = sight->viewRadius;
        cone.angle = sight->viewAngle;
        cone.obstacles = sight->obstacleMask;
        cone.nearby = enemy->PlayerDetectionRadius + bodyRadius;
        const glm::vec3 body = enemy->transform().position();
        // Taken once and added to later positions as a fixed world offset; it does not turn with
        // the neighbour.
        const glm::vec3 eyeLift = sight->transform().position() - body;
        const glm::vec3 forward = flat(sight->transform().forward());
        const BezierPath* path = enemy->EnemyPath.get();
        const bool patrolling =
            path && !enemy->PlayerToCatch && !enemy->followPosition && !enemy->returnToPath;

        // Filled by position, so this order must match the order of Patrol's fields.
        Patrol patrol{enemy->PathDistance,
                      enemy->MoveBack,
                      enemy->waitingForSwitchingDirection,
                      enemy->waitTimeBeforeSwitchingDirection,
                      enemy->isSwitchingDirection,
                      enemy->switchingTime};
        // Walking back to its path, it looks where it walks; then it patrols on from there.
        float offPath = 0;
        // The floor of 0.5 keeps a zero speed from dividing by zero. For example, 3 m at speed 1.5
        // gives 2 seconds off the path.
        if (path && enemy->returnToPath && !enemy->PlayerToCatch && !enemy->followPosition)
            offPath =
                glm::distance(body, enemy->returnPosition) / std::max(enemy->ChasingSpeed, 0.5f);
        // Starts past kTurnTime for a neighbour already walking, so that it isn't taken to be
        // turning round.
        float sinceTurn = patrol.paused() ? 0 : kTurnTime + 1;
        // The body trails the point it steers for and cuts the path's bends, so it also
        // faces from where it is toward that point.
        glm::vec3 trailing = flat(body);
        glm::vec3 trailingForward = forward;
        const float catchUp = std::max(enemy->ChasingSpeed, enemy->MoveSpeed) * kStep;
        cone.samples.resize(sampleCount_);
        cone.samples[0].push_back({sight->transform().position(), forward});
        for (std::size_t k = 1; k < sampleCount_; ++k) {
            const float t = static_cast<float>(k) * kStep;
            std::vector<Look>& looks = cone.samples[k];
            if (!path || (!patrolling && t <= offPath) || enemy->PlayerToCatch ||
                enemy->followPosition) {
                // Stays at the present eye position with a zero forward, so only range and
                // obstacles limit it. The patrol is not advanced here, so it later resumes from
                // the state it was read in.
                looks.push_back({body + eyeLift, glm::vec3(0)});
                continue;
            }
            patrol.advance(*enemy, kStep);
            sinceTurn = patrol.paused() ? 0 : sinceTurn + kStep;
            const glm::vec3 at =
                path->GetPointAtDistance(patrol.distance, BezierPath::EndRule::Stop) + eyeLift;
            // Paused at an end it still faces the way it came; setting off again it turns.
            const glm::vec3 ahead = heading(*path, patrol.distance, patrol.back);
            // The pause has already flipped back, so ahead points the way it will leave; negating
            // it gives the way it came.
            looks.push_back({at, patrol.paused() ? -ahead : ahead});
            // During the turn both directions are kept, as the cone may be anywhere between the
            // two.
            if (!patrol.paused() && sinceTurn <= kTurnTime) looks.push_back({at, -ahead});
            const glm::vec3 gap = flat(at) - trailing;
            const float gapLength = glm::length(gap);
            if (gapLength > 0.05f) {
                trailingForward = gap / gapLength;
                // Moves at most catchUp and never past the target: with a gap of 1 m and a catchUp
                // of 0.3, it closes 0.3 m.
                trailing += gap * std::min(1.0f, catchUp / gapLength);
            }
            looks.push_back({trailing + glm::vec3(0, at.y, 0), trailingForward});
        }
        cones_.push_back(std::move(cone));
    }
}

// Runs the cheap range and angle tests before any ray. The hearing test comes before the rays too,
// so obstacles don't block it, and its tiny lower bound keeps the division below from meeting a
// zero distance.
bool ConeForecast::sees(const Cone& cone, const Look& look, glm::vec3 point, Margin margin) const {
    const glm::vec3 toPoint = point - look.eye;
    const float distance = glm::length(toPoint);
    if (distance > cone.radius + margin.distance) return false;
    // Within earshot a neighbour hears an action whichever way it faces.
    if (distance <= std::max(cone.nearby + margin.distance, 1e-4f)) return true;
    const glm::vec3 dir = toPoint / distance;
    if (look.forward != glm::vec3(0)) {
        // Rounding can push the dot product just past 1, where acos would give NaN.
        const float cosine = glm::clamp(glm::dot(glm::normalize(look.forward), dir), -1.0f, 1.0f);
        // The angle is measured from the axis to one side, so 45 with a margin of 20 sees anything
        // less than 65 degrees off it.
        if (glm::degrees(std::acos(cosine)) >= cone.angle + margin.angle) return false;
    }
    if (!platform::Physics::Raycast(look.eye, dir, distance, cone.obstacles)) return true;
    // Just behind the edge of a hiding place, a cone a little off its forecast sees round it.
    const glm::vec3 side = glm::normalize(glm::vec3(-dir.z, 0, dir.x)) * (margin.distance * 0.5f);
    for (const glm::vec3 shifted : {point + side, point - side}) {
        const glm::vec3 to = shifted - look.eye;
        const float length = glm::length(to);
        if (length > 1e-4f &&
            !platform::Physics::Raycast(look.eye, to / length, length, cone.obstacles))
            return true;
    }
    return false;
}

// The sample must be below sampleCount_; it is not checked here, so callers keep it in range.
bool ConeForecast::seenAt(glm::vec3 point, std::size_t sample, Margin margin) const {
    for (const Cone& cone : cones_)
        for (const Look& look : cone.samples[sample])
            if (sees(cone, look, point, margin)) return true;
    return false;
}

bool ConeForecast::seenDuring(glm::vec3 point, float from, float to, Margin margin) const {
    // Rounds outward to whole samples: 0.25 to 0.42 tests samples 2 to 5. A start beyond the
    // horizon tests none and returns false.
    const auto first = static_cast<std::size_t>(std::max(0.0f, from) / kStep);
    const auto last =
        std::min(sampleCount_ - 1, static_cast<std::size_t>(std::ceil(std::max(0.0f, to) / kStep)));
    for (std::size_t k = first; k <= last; ++k)
        if (seenAt(point, k, margin)) return true;
    return false;
}

std::optional<float> ConeForecast::firstClearWindow(glm::vec3 point, float from, float duration,
                                                    Margin margin) const {
    // One more sample than steps, so that both ends of the window are tested: 0.25 seconds needs 4
    // clear samples in a row.
    const auto needed = static_cast<std::size_t>(std::ceil(duration / kStep)) + 1;
    std::size_t clearRun = 0;
    for (auto k = static_cast<std::size_t>(std::max(0.0f, from) / kStep); k < sampleCount_; ++k) {
        clearRun = seenAt(point, k, margin) ? 0 : clearRun + 1;
        // Steps back to the start of the run: if 4 are needed and sample 10 completes them, the
        // window began at sample 7, or 0.7 seconds. A run cut short by the horizon doesn't count.
        if (clearRun >= needed) return static_cast<float>(k + 1 - needed) * kStep;
    }
    return std::nullopt;
}
