/*
 * Drives one enemy as a set of flag-based states, picked afresh on each active frame: investigate
 * a heard action, chase, walk back, pause at a path end, or patrol. Trigger contacts record
 * whether the character is in earshot, and the vision cone calls in to start or stop a chase. The
 * walking states share one route: a navigation path is computed into a member and its next corner
 * is handed to the agent. Getting close enough, or popularity reaching zero during a chase, starts
 * the caught sequence, which runs once through a flag on the game manager and finishes with
 * delayed calls.
 */
#include "enemies/EnemyController.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "enemies/EnemyFieldOfView.h"
#include "hud/UIManager.h"
#include "platform/loop/time.h"
#include "platform/math/rotation.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"
#include "player/AudioManager.h"
#include "player/PlayerController.h"

REGISTER_COMPONENT(EnemyController);

namespace {

constexpr float kHearingRingWidth = 0.08f;  // world units
// The ring shows a little before the character is heard: a neighbour walking up to an action
// gives the player that moment to stop.
constexpr float kHearingWarning = 1.0f;  // world units beyond the sphere

// The character's solid body, not its trigger: the detection sphere is this enemy's only
// trigger, so a trigger contact with that body is the character coming into or out of earshot,
// while the character's own trigger touching this enemy's body is not.
PlayerController* characterBody(platform::Collider& other) {
    if (other.isTrigger) return nullptr;
    // Other solid bodies, such as walls, give null here, and both trigger handlers take null as
    // nothing to do.
    return other.gameObject().getComponent<PlayerController>();
}

}  // namespace

// Delayed calls in this file name their target by string, and those strings match the methods
// registered here, so a renamed method needs its string changed in both places.
void EnemyController::Reflect(platform::TypeBuilder<EnemyController>& type) {
    type.field("EnemySight", &EnemyController::EnemySight)
        .field("fovMaterials", &EnemyController::fovMaterials)
        .field("yellowAlert", &EnemyController::yellowAlert)
        .field("redAlert", &EnemyController::redAlert)
        .field("PlayerDetector", &EnemyController::PlayerDetector)
        .field("navMeshAgent", &EnemyController::navMeshAgent)
        .field("EnemyPath", &EnemyController::EnemyPath)
        .field("enemyAnimator", &EnemyController::enemyAnimator)
        .field("isMale", &EnemyController::isMale)
        .field("PlayerDetectionRadius", &EnemyController::PlayerDetectionRadius)
        .field("MoveSpeed", &EnemyController::MoveSpeed)
        .field("ChasingSpeed", &EnemyController::ChasingSpeed)
        .field("ReturningToPathSpeed", &EnemyController::ReturningToPathSpeed)
        .field("SwitchDirectionSpeed", &EnemyController::SwitchDirectionSpeed)
        .field("DistanceFromPlayerBeforeCatching",
               &EnemyController::DistanceFromPlayerBeforeCatching)
        .field("waitTimeBeforeSwitchingDirectionMax",
               &EnemyController::waitTimeBeforeSwitchingDirectionMax)
        .field("ReturnDistance", &EnemyController::ReturnDistance)
        .field("isAlerted", &EnemyController::isAlerted)
        .field("PlayerToCatch", &EnemyController::PlayerToCatch)
        .field("Active", &EnemyController::Active)
        .field("PathDistance", &EnemyController::PathDistance)
        .field("isSwitchingDirection", &EnemyController::isSwitchingDirection)
        .field("waitTimeBeforeSwitchingDirection",
               &EnemyController::waitTimeBeforeSwitchingDirection)
        .field("waitingForSwitchingDirection", &EnemyController::waitingForSwitchingDirection)
        .field("switchingTime", &EnemyController::switchingTime)
        .field("PathEndLimit", &EnemyController::PathEndLimit)
        .field("returnToPath", &EnemyController::returnToPath)
        .field("returnPosition", &EnemyController::returnPosition)
        .field("MoveBack", &EnemyController::MoveBack)
        .field("playerInRange", &EnemyController::playerInRange)
        .field("followPosition", &EnemyController::followPosition)
        .field("playerLastPos", &EnemyController::playerLastPos)
        .field("playerObjectInRange", &EnemyController::playerObjectInRange)
        .field("fovMeshRend", &EnemyController::fovMeshRend)
        .field("hearingRing", &EnemyController::hearingRing)
        .method("PlayNegativeSound", &EnemyController::PlayNegativeSound)
        .method("PlayEndAnimation", &EnemyController::PlayEndAnimation)
        .method("SetPopularityToZero", &EnemyController::SetPopularityToZero)
        .method("InvokeEndScreen", &EnemyController::InvokeEndScreen)
        .method("RunToPlayerPosition", &EnemyController::RunToPlayerPosition)
        .method("ReturnToPath", &EnemyController::ReturnToPath)
        .method("StopFollowingPlayer", &EnemyController::StopFollowingPlayer);
}

void EnemyController::onAwake() {
    // The patrol stops slightly short of the full length: a path of 10 with a first frame of 0.02
    // s gives a limit of 9.98. The value is taken once, so later frame times do not move it.
    if (EnemyPath)
        PathEndLimit = EnemyPath->length() - platform::Time::deltaTime();
    else
        reportLevelDataError(*this, "EnemyPath", "is not set; the enemy stands still");
    if (PlayerDetector) PlayerDetector->setRadius(PlayerDetectionRadius);
    if (hearingRing) {
        hearingRing->radius = PlayerDetectionRadius;
        // A radius of 3 gives an inner radius of 2.92. The lower bound of zero matters for radii
        // under the ring width, which would otherwise turn the inner radius negative.
        hearingRing->innerRadius = std::max(0.0f, PlayerDetectionRadius - kHearingRingWidth);
        hearingRing->changed();
        // Starts hidden; ShowHearingRing turns it on when the character acts nearby.
        hearingRing->gameObject().setActive(false);
    }
    path = platform::NavPath{};
    if (EnemySight) {
        // The cone reports sightings through this back pointer, so without it a seen action alerts
        // nobody. The renderer fetched next is the one Look recolours.
        EnemySight->EC = this;
        fovMeshRend = EnemySight->gameObject().getComponent<platform::MeshRenderer>();
    } else {
        reportLevelDataError(*this, "EnemySight", "is not set; the enemy is blind");
    }
    // Look uses indices 0 to 2. A shorter list is only reported here; Look then leaves the
    // material as it is for an index past the end.
    if (fovMaterials.size() < 3)
        reportLevelDataError(*this, "fovMaterials", "needs three materials");
    if (!navMeshAgent) reportLevelDataError(*this, "navMeshAgent", "is not set");
    if (!enemyAnimator) reportLevelDataError(*this, "enemyAnimator", "is not set");
}

// The states are tested in a fixed order and the first flag that holds wins, so several may be set
// at once. Investigating outranks chasing, which is why whatever starts a chase has to clear
// followPosition.
void EnemyController::onUpdate() {
    // The cone and the ring are handled before the early return, so that an enemy that becomes
    // inactive also hides both.
    if (EnemySight) EnemySight->gameObject().setActive(Active);
    ShowHearingRing();
    if (!Active) return;

    GameManager* hub = GameManager::instance.get();
    // Being in earshot is not enough: the character must be doing an action and no chase may be
    // running. Testing followPosition keeps the investigation from restarting every frame, which
    // would move the remembered position and replay the panel animation.
    if (playerInRange && !PlayerToCatch && playerObjectInRange && hub && hub->doingAction &&
        !followPosition)
        RunToPlayerPosition();

    const float dt = platform::Time::deltaTime();
    if (followPosition) {
        SteerTowards(playerLastPos);
        // Arriving within one unit ends the investigation, and the walk back begins on the next
        // frame. If the character is still acting in earshot by then, the check above starts a new
        // investigation instead.
        if (DistanceTo(playerLastPos) <= 1.0f) {
            followPosition = false;
            ReturnToPath();
        }
        SetWalk(true);
        SetWalkSpeed(ChasingSpeed);
    } else if (PlayerToCatch) {
        Chase();
    } else if (returnToPath) {
        SteerTowards(returnPosition);
        // HeadBackToPath has already set PathDistance to match returnPosition, so once this flag
        // clears the patrol goes on from there without a jump.
        if (DistanceTo(returnPosition) <= ReturnDistance) returnToPath = false;
        SetWalk(true);
        SetWalkSpeed(ReturningToPathSpeed);
    } else if (waitingForSwitchingDirection) {
        // Both pause flags are raised together at a path end, and this one is tested first, so the
        // pauses add up: a wait of 2 s and a turn of 1 s keep the enemy idle for about 3 s.
        SetWalk(false);
        waitTimeBeforeSwitchingDirection += dt;
        if (waitTimeBeforeSwitchingDirection >= waitTimeBeforeSwitchingDirectionMax) {
            waitingForSwitchingDirection = false;
            waitTimeBeforeSwitchingDirection = 0;
        }
    } else if (isSwitchingDirection) {
        switchingTime += dt;
        if (switchingTime >= SwitchDirectionSpeed) isSwitchingDirection = false;
        SetWalk(false);
    } else {
        PatrolAdvance();
    }
}

// Called only while PlayerToCatch is set. The distance that decides the catch is the straight line
// to the target, not the length of the walking path.
void EnemyController::Chase() {
    followPosition = false;
    const glm::vec3 target = PlayerToCatch->position();
    CalculatePathTo(target);
    const float distance = DistanceTo(target);
    GameManager* hub = GameManager::instance.get();
    if (!hub) {
        reportLevelDataError(*this, "GameManager.instance", "is not set; the chase cannot end");
        return;
    }
    // Popularity at zero ends the game from any distance. RunCaughtSequence raises CalledGameOver,
    // so the catch check below cannot start the sequence a second time in the same frame, nor can
    // another enemy later.
    if (hub->popularity == 0 && !hub->CalledGameOver) RunCaughtSequence();
    if (distance <= DistanceFromPlayerBeforeCatching) {
        if (hub->player && !hub->player->isCaught && !hub->CalledGameOver) {
            // Besides marking the catch, this flag stops the cone's popularity drain and hides the
            // hearing ring.
            hub->player->isCaught = true;
            RunCaughtSequence();
        }
        // One laugh per enemy: this block runs on every frame spent at the catching distance, and
        // nothing in the class clears the flag again.
        if (!playedCaughtSfx) {
            if (hub->audioManager)
                hub->audioManager->PlaySfxOneShot(isMale ? hub->audioManager->MaleLaughSfx
                                                         : hub->audioManager->FemaleLaughSfx);
            playedCaughtSfx = true;
        }
        SetWalk(false);
        if (enemyAnimator) enemyAnimator->setBool("Record", true);
        StandFacing(target);
        // Leaving here matters: FollowPath below calls WalkOn, which would release the agent that
        // StandFacing has just halted.
        return;
    }
    FollowPath();
    SetWalk(true);
    SetWalkSpeed(ChasingSpeed);
}

// At the catching distance the agent would walk on into the character it has reached: it halts
// where it stands and turns to face it.
void EnemyController::StandFacing(glm::vec3 target) {
    // The halt is done once, on the first frame at the catching distance; later frames only turn.
    // The agent's own rotation is switched off so that it does not compete with the facing set
    // below.
    if (navMeshAgent && !navMeshAgent->isStopped()) {
        navMeshAgent->Warp(transform().position());
        navMeshAgent->isStopped(true);
        navMeshAgent->updateRotation = false;
    }
    glm::vec3 toTarget = target - transform().position();
    // Dropping the height difference keeps the enemy upright when the target stands higher or
    // lower.
    toTarget.y = 0;
    // Normalizing a zero vector gives no usable direction, so an enemy less than about 0.0001
    // units from the target in the floor plane keeps its present facing.
    if (glm::dot(toTarget, toTarget) > 1e-8f)
        transform().rotation(platform::lookRotation(glm::normalize(toTarget)));
}

// Undoes both settings made by StandFacing. FollowPath calls it on each step, so an agent that is
// already walking returns at once.
void EnemyController::WalkOn() {
    if (!navMeshAgent || !navMeshAgent->isStopped()) return;
    navMeshAgent->isStopped(false);
    navMeshAgent->updateRotation = true;
}

// Moves a goal point along the path and lets the agent walk after it; the enemy itself is not
// placed on the path. At a MoveSpeed of 2 and a frame of 0.02 s the goal advances 0.04 units. The
// goal does not wait if the agent falls behind.
void EnemyController::PatrolAdvance() {
    SetWalk(true);
    SetWalkSpeed(MoveSpeed);
    if (!EnemyPath) return;
    const float advance = platform::Time::deltaTime() * MoveSpeed;
    PathDistance += MoveBack ? -advance : advance;
    // Written out rather than clamped: a path shorter than one frame gives a negative limit.
    PathDistance = std::min(std::max(PathDistance, 0.0f), PathEndLimit);
    // The exact comparison with PathEndLimit works because the limiting above returns that very
    // value once the goal reaches or passes it. The direction is part of both tests, so an enemy
    // that has just turned round at an end does not trigger that end again.
    const bool atStart = MoveBack && PathDistance <= 0;
    const bool atEnd = !MoveBack && PathDistance == PathEndLimit;
    if (atStart || atEnd) {
        PathDistance = atStart ? 0.0f : PathEndLimit;
        // Reaching the end turns the walk back and reaching the start turns it forward. Only the
        // turn timer is reset here, because the wait timer is reset when its own pause finishes.
        MoveBack = atEnd;
        switchingTime = 0;
        isSwitchingDirection = true;
        waitingForSwitchingDirection = true;
    }
    // Stop and Loop agree below the full length; at it Loop would wrap to the start, which a
    // limit measured on a frame of zero length would reach.
    SteerTowards(EnemyPath->GetPointAtDistance(PathDistance, platform::BezierPath::EndRule::Stop));
}

// Needs a game manager, which Chase checks before either call. The flag goes up first, so a chase
// that runs after this point finds the game already over. Popularity is forced to zero after 1 s
// and the end event follows at 4 s, both counted from now.
void EnemyController::RunCaughtSequence() {
    GameManager& hub = *GameManager::instance;
    hub.CalledGameOver = true;
    callLater("SetPopularityToZero", 1.0f);
    hub.MakeAllEnemiesFollowPlayer();
    hub.DoActionAfterGettingCaught();
    callLater("InvokeEndScreen", 4.0f);
}

// The result goes into the shared path member, which FollowPath reads, so the two must run in this
// order for the same goal.
void EnemyController::CalculatePathTo(glm::vec3 goal) {
    // A failed query leaves no corners, which keeps the previous destination below.
    platform::Navigation::CalculatePath(transform().position(), goal, path);
}

void EnemyController::FollowPath() {
    if (!navMeshAgent) return;
    // Releases an agent left halted by a catch, for example when the target has moved out of the
    // catching distance.
    WalkOn();
    // The path starts at the enemy's own position, so entry 1 is the first corner to head for.
    // Recomputing the path while walking moves this on from corner to corner.
    if (path.corners.size() >= 2) navMeshAgent->SetDestination(path.corners[1]);
    navMeshAgent->speed = ChasingSpeed;
}

void EnemyController::SteerTowards(glm::vec3 goal) {
    CalculatePathTo(goal);
    FollowPath();
}

float EnemyController::DistanceTo(glm::vec3 point) const {
    return glm::distance(transform().position(), point);
}

void EnemyController::SetWalk(bool walking) {
    if (enemyAnimator) enemyAnimator->setBool("Walk", walking);
}

void EnemyController::SetWalkSpeed(float value) {
    if (enemyAnimator) enemyAnimator->setFloat("WalkSpeed", value);
}

// Keeps the cone's colour, its outline, the animator and the two alert icons in step. The index
// picks the material and is also cast to the cone's Alert, so 0, 1 and 2 must keep meaning calm,
// suspicious and alarmed in both the list and the enum.
void EnemyController::Look(int materialIndex, bool record, bool yellow, bool red) {
    if (fovMeshRend && materialIndex < static_cast<int>(fovMaterials.size()))
        fovMeshRend->material = fovMaterials[static_cast<std::size_t>(materialIndex)];
    if (EnemySight) EnemySight->alert = static_cast<EnemyFieldOfView::Alert>(materialIndex);
    if (enemyAnimator) enemyAnimator->setBool("Record", record);
    if (yellowAlert) yellowAlert->setActive(yellow);
    if (redAlert) redAlert->setActive(red);
}

// The cone calls this again on each search that sees the action, so it has to bear repeating:
// isAlerted limits the alert sound and the delayed second sound to the first call, while the look
// and the target are simply set again.
void EnemyController::SetPlayerTarget(platform::Transform* _player) {
    Look(2, true, false, true);
    if (!isAlerted) {
        isAlerted = true;
        GameManager* hub = GameManager::instance.get();
        if (hub && hub->audioManager)
            hub->audioManager->PlaySfxOneShot(isMale ? hub->audioManager->MaleAlertSfx
                                                     : hub->audioManager->FemaleAlertSfx);
        callLater("PlayNegativeSound", 0.5f);
    }
    // onUpdate tests this flag before PlayerToCatch, so leaving it set would hold the enemy on its
    // investigation and delay the chase.
    followPosition = false;
    PlayerToCatch = _player;
}

void EnemyController::PlayNegativeSound() {
    GameManager* hub = GameManager::instance.get();
    if (hub && hub->audioManager) hub->audioManager->PlaySfx(hub->audioManager->negativePopularity);
}

// Starts a chase without a sighting, aimed at the player held by the game manager, by the same
// route the cone uses.
void EnemyController::PlayEndAnimation() {
    GameManager* hub = GameManager::instance.get();
    if (!hub || !hub->player) {
        reportLevelDataError(*this, "GameManager.player", "is not set; nobody to chase");
        return;
    }
    SetPlayerTarget(&hub->player->transform());
}

void EnemyController::SetPopularityToZero() {
    GameManager* hub = GameManager::instance.get();
    if (!hub) return;
    // The old value is kept because the display is given both the old and the new one. Popularity
    // itself is zeroed even when there is no display to update.
    const int old = hub->popularity;
    hub->popularity = 0;
    if (!hub->uiManager) {
        reportLevelDataError(*this, "GameManager.uiManager", "is not set");
        return;
    }
    hub->uiManager->SetPopularityValue(old, hub->popularity);
    if (hub->uiManager->PopularityValueText)
        hub->uiManager->PopularityValueText->colour = glm::vec4(1, 0, 0, 1);
}

void EnemyController::InvokeEndScreen() {
    if (!OnCaughtPlayer.empty()) OnCaughtPlayer.raise();
}

void EnemyController::RunToPlayerPosition() {
    Look(1, false, true, false);
    // A snapshot, not a live target: the enemy walks to where the character was when heard, even
    // if the character has since moved on or left earshot.
    if (playerObjectInRange) playerLastPos = playerObjectInRange->transform().position();
    followPosition = true;
    GameManager* hub = GameManager::instance.get();
    if (hub && hub->uiManager) hub->uiManager->AnimateShamePanel();
}

// Picks the path point nearest to where the enemy stands now and sets the patrol distance to
// match. MoveBack and the pause flags are left alone, so a patrol broken off during a pause
// finishes that pause after the walk back.
void EnemyController::HeadBackToPath() {
    PlayerToCatch = nullptr;
    if (EnemyPath) {
        returnPosition = EnemyPath->GetClosestPointOnPath(transform().position());
        PathDistance = EnemyPath->GetClosestDistanceAlongPath(returnPosition);
    }
    returnToPath = true;
}

// Ends an investigation and also clears isAlerted, so the next sighting sounds the alert again. It
// sets Active as well, which puts an inactive enemy into play.
void EnemyController::ReturnToPath() {
    Look(0, false, false, false);
    followPosition = false;
    isAlerted = false;
    HeadBackToPath();
    Active = true;
}

// Called by the cone when it loses its target. Unlike ReturnToPath it leaves isAlerted set, so a
// new sighting resumes the chase without repeating the alert sounds.
void EnemyController::StopFollowingPlayer() {
    Look(0, false, false, false);
    HeadBackToPath();
}

void EnemyController::onTriggerEnter(platform::Collider& other) {
    PlayerController* player = characterBody(other);
    if (!player) return;
    // Entering earshot only records the contact; onUpdate reacts once an action is under way,
    // which may be much later.
    playerInRange = true;
    playerObjectInRange = player;
}

void EnemyController::onTriggerExit(platform::Collider& other) {
    PlayerController* player = characterBody(other);
    // Only the recorded character leaving clears the contact. An investigation already begun
    // carries on, since it works from a copied position.
    if (!player || playerObjectInRange.get() != player) return;
    playerInRange = false;
    playerObjectInRange = nullptr;
}

void EnemyController::ShowHearingRing() {
    if (!hearingRing) return;
    GameManager* hub = GameManager::instance.get();
    const PlayerController* player = hub ? hub->player.get() : nullptr;
    bool near = false;
    if (Active && player && hub->doingAction && !player->isCaught) {
        // Measured in the floor plane, so a height difference does not hide the ring. With a
        // detection radius of 3 the ring shows from 4 units inward.
        glm::vec3 apart = player->transform().position() - transform().position();
        apart.y = 0;
        near = glm::length(apart) <= PlayerDetectionRadius + kHearingWarning;
    }
    // Switches the object only when its state has to change, not on every frame.
    if (hearingRing->gameObject().activeSelf() != near) hearingRing->gameObject().setActive(near);
}

// After the first bump the player and this enemy pass through each other, so neither can block the
// other. The enemy's trigger is left out, because earshot depends on its contacts.
void EnemyController::onCollisionEnter(const platform::Collision& collision) {
    if (!collision.collider || !collision.collider->gameObject().compareTag("Player")) return;
    for (platform::Collider* own : gameObject().getComponents<platform::Collider>())
        if (!own->isTrigger) platform::Physics::IgnoreCollision(*own, *collision.collider);
}
