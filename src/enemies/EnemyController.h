#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/anim/animator.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_filter.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/nav/navigation.h"
#include "platform/object/component.h"
#include "platform/object/event.h"
#include "platform/object/game_object.h"
#include "platform/object/ref.h"
#include "platform/physics/collider.h"

class EnemyFieldOfView;
class PlayerController;

// A neighbour who walks a path back and forth, chases the player once its cone has seen an
// action, walks back when it loses sight, and starts the caught sequence when it gets close.
class EnemyController : public platform::Component {
  public:
    platform::Ref<EnemyFieldOfView> EnemySight;
    std::vector<platform::SurfaceMaterial> fovMaterials;  // calm, suspicious, alarmed
    platform::Ref<platform::GameObject> yellowAlert;
    platform::Ref<platform::GameObject> redAlert;
    platform::Ref<platform::SphereCollider> PlayerDetector;
    platform::Ref<platform::NavMeshAgent> navMeshAgent;
    platform::Ref<platform::BezierPath> EnemyPath;
    platform::Ref<platform::Animator> enemyAnimator;
    bool isMale = false;
    float PlayerDetectionRadius = 0;
    float MoveSpeed = 0;             // units per second the patrol goal advances
    float ChasingSpeed = 0;          // the agent's speed in every moving state
    float ReturningToPathSpeed = 0;  // animation speed only
    float SwitchDirectionSpeed = 0;  // seconds of the turn pause at a path end
    float DistanceFromPlayerBeforeCatching = 0;
    float waitTimeBeforeSwitchingDirectionMax = 0;  // seconds of the wait pause at a path end
    float ReturnDistance = 0;
    bool isAlerted = false;
    platform::Ref<platform::Transform> PlayerToCatch;  // set while chasing
    bool Active = false;
    float PathDistance = 0;
    bool isSwitchingDirection = false;
    float waitTimeBeforeSwitchingDirection = 0;
    bool waitingForSwitchingDirection = false;
    float switchingTime = 0;
    float PathEndLimit = 0;
    platform::NavPath path;
    bool returnToPath = false;
    glm::vec3 returnPosition{0};
    platform::Event<> OnCaughtPlayer;  // raised 4 s after the caught sequence starts
    bool MoveBack = false;             // walking toward the start of the path
    bool playerInRange = false;
    bool followPosition = false;  // investigating playerLastPos
    glm::vec3 playerLastPos{0};
    platform::Ref<PlayerController> playerObjectInRange;
    platform::Ref<platform::MeshRenderer> fovMeshRend;
    // A faint ring on the floor at the edge of the detection sphere, shown while the character
    // acts close to it, so that a player sees how near is too near.
    platform::Ref<platform::MeshFilter> hearingRing;

    void onAwake() override;
    void onUpdate() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

    void SetPlayerTarget(platform::Transform* _player);
    void PlayNegativeSound();
    void PlayEndAnimation();
    void SetPopularityToZero();
    void InvokeEndScreen();
    void RunToPlayerPosition();
    void ReturnToPath();
    void StopFollowingPlayer();

    static void Reflect(platform::TypeBuilder<EnemyController>& type);

  private:
    void Chase();
    void PatrolAdvance();
    void RunCaughtSequence();
    void CalculatePathTo(glm::vec3 goal);
    void FollowPath();
    void SteerTowards(glm::vec3 goal);
    void Look(int materialIndex, bool record, bool yellow, bool red);
    void SetWalk(bool walking);
    void SetWalkSpeed(float value);
    void HeadBackToPath();
    float DistanceTo(glm::vec3 point) const;
    void StandFacing(glm::vec3 target);
    void WalkOn();
    void ShowHearingRing();

    bool playedCaughtSfx = false;
};
