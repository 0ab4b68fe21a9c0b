#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"
#include "platform/object/event.h"
#include "platform/object/ref.h"
#include "platform/scene/prefab.h"
#include "player/PlayerAction.h"

namespace platform {
class Animator;
class CharacterController;
class Joystick;
class NavMeshObstacle;
class SpriteRenderer;
}  // namespace platform

class CameraFollow;
class DirtySpotController;
class GameManager;
class TutorialManager;

// The player character: joystick movement and animation, the idle timer that starts actions,
// and the actions performed on dirty spots.
class PlayerController : public platform::Component {
  public:
    bool isMale = false;
    platform::Ref<platform::Joystick> joystickControl;  // found in the scene when unset
    platform::Ref<platform::GameObject> soundRadius;    // shown while acting
    platform::Ref<CameraFollow> cameraFollowScript;
    platform::Ref<platform::Transform> goldenCircleObject;  // shown first by the camera when set
    platform::Prefab dirtySpotTemplate;  // made under the character when no spot is in reach
    platform::Ref<platform::CharacterController> characterController;  // own object's
    platform::Ref<platform::Animator> anim;                            // own object's
    platform::Ref<platform::SpriteRenderer> ActionIcon;  // floats above, faces the camera
    float speed = 6;                                     // units per second at full deflection
    std::vector<PlayerAction> playerActions;             // at least one
    platform::Ref<PlayerAction> currentAction1;          // being performed or last performed
    platform::Event<const std::vector<PlayerAction>&, PlayerAction&> DoingAction;
    platform::Event<float> Expelling;                                    // nothing raises it
    std::vector<platform::Ref<platform::GameObject>> inRangeDirtySpots;  // in order of entry
    platform::Ref<DirtySpotController> currentSpot;
    float Gravity = -9.8f;
    float TurnSpeed = 10;
    float CooldownBeforeStartingAction = 0;  // seconds standing still before acting
    bool isCaught = false;
    bool IgnoreDirtySpots = false;
    platform::Event<> OnExpellBarFilled;  // nothing raises it
    std::vector<platform::Ref<platform::GameObject>> actionIcons;

    void onStart() override;
    void onEnable() override;
    void onUpdate() override;
    // Picks up a key (tag "Key") the character touches.
    void onTriggerEnter(platform::Collider& other) override;

    void MoveToGoldenCircle();
    void GoldenCircleTransDone();
    void PlaySFX(const platform::AudioClip& Clip);
    void HideActionIcon();
    void ActivateActionIcon(int index);

    void DoAction();
    void StopAction();
    void StopActionForSpot();
    DirtySpotController* GetClosestSpot() const;
    void SearchSpotsForAlpha();
    void AlphaForNearestSpot();
    // The opening camera flight to the golden circle holds the character still.
    bool inOpeningFlight() const { return inGoldenCircleTrans; }

    static void Reflect(platform::TypeBuilder<PlayerController>& type);

  private:
    void setAnimBool(const char* name, bool value);
    void MoveStep(float h, float v);
    void ActionProgressStep();
    void ActionResetStep();
    void StandInNeighboursWay(const GameManager& hub);

    glm::vec3 prevPos{0};
    float moveLength = 0;
    float moveSpeed = 0;
    glm::vec3 oldLookDir{0};
    float TimeBeforeStartingAction = 0;
    platform::Ref<TutorialManager> Tutorial;
    platform::Ref<platform::NavMeshObstacle> navObstacle;  // own object's, if it has one
    bool tutorialActionStepStarted = false;
    bool playerStartedMoving = false;
    bool inGoldenCircleTrans = false;
};
