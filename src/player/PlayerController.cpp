#include "player/PlayerController.h"

#include <algorithm>
#include <limits>

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "core/Vibration.h"
#include "enemies/EnemyController.h"
#include "hud/UIManager.h"
#include "platform/anim/animator.h"
#include "platform/app/log.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/loop/time.h"
#include "platform/math/rotation.h"
#include "platform/math/vector_math.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/physics/character_controller.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "player/AudioManager.h"
#include "player/CameraFollow.h"
#include "player/CollectableKey.h"
#include "player/DirtySpotController.h"
#include "services/FBManager.h"
#include "tutorial/TutorialManager.h"

using platform::Time;

REGISTER_COMPONENT(PlayerController);

// The delayed calls in this class name their methods by string, "MoveToGoldenCircle" and
// "AlphaForNearestSpot", so a renamed entry needs the same change there.
void PlayerController::Reflect(platform::TypeBuilder<PlayerController>& type) {
    type.field("isMale", &PlayerController::isMale)
        .field("joystickControl", &PlayerController::joystickControl)
        .field("soundRadius", &PlayerController::soundRadius)
        .field("cameraFollowScript", &PlayerController::cameraFollowScript)
        .field("goldenCircleObject", &PlayerController::goldenCircleObject)
        .field("dirtySpotTemplate", &PlayerController::dirtySpotTemplate)
        .field("anim", &PlayerController::anim)
        .field("ActionIcon", &PlayerController::ActionIcon)
        .field("speed", &PlayerController::speed)
        .field("playerActions", &PlayerController::playerActions)
        .field("Gravity", &PlayerController::Gravity)
        .field("TurnSpeed", &PlayerController::TurnSpeed)
        .field("CooldownBeforeStartingAction", &PlayerController::CooldownBeforeStartingAction)
        .field("isCaught", &PlayerController::isCaught)
        .field("IgnoreDirtySpots", &PlayerController::IgnoreDirtySpots)
        .field("actionIcons", &PlayerController::actionIcons)
        .method("MoveToGoldenCircle", &PlayerController::MoveToGoldenCircle)
        .method("GoldenCircleTransDone", &PlayerController::GoldenCircleTransDone)
        .method("HideActionIcon", &PlayerController::HideActionIcon)
        .method("ActivateActionIcon", &PlayerController::ActivateActionIcon)
        .method("DoAction", &PlayerController::DoAction)
        .method("StopAction", &PlayerController::StopAction)
        .method("StopActionForSpot", &PlayerController::StopActionForSpot)
        .method("SearchSpotsForAlpha", &PlayerController::SearchSpotsForAlpha)
        .method("AlphaForNearestSpot", &PlayerController::AlphaForNearestSpot);
}

void PlayerController::setAnimBool(const char* name, bool value) {
    if (anim) anim->setBool(name, value);
}

void PlayerController::onStart() {
    characterController = gameObject().getComponent<platform::CharacterController>();
    anim = gameObject().getComponent<platform::Animator>();
    navObstacle = gameObject().getComponent<platform::NavMeshObstacle>();
    if (playerActions.empty())
        reportLevelDataError(*this, "playerActions", "is empty; index 0 is out of range");
    else
        currentAction1 = &playerActions[0];
    if (!characterController)
        reportLevelDataError(*this, "characterController", "none on the object");
    if (!joystickControl)
        reportLevelDataError(*this, "joystickControl", "is not set and the scene has none");
    if (!cameraFollowScript) reportLevelDataError(*this, "cameraFollowScript", "is not set");
    if (!ActionIcon) reportLevelDataError(*this, "ActionIcon", "is not set");
}

void PlayerController::onEnable() {
    platform::World& world = platform::World::current();
    if (!joystickControl) joystickControl = world.findComponent<platform::Joystick>();
    Tutorial = world.findComponent<TutorialManager>();
    if (goldenCircleObject) {
        // Set now although the flight begins a second later, so onUpdate already ignores the stick
        // during the wait.
        inGoldenCircleTrans = true;
        callLater("MoveToGoldenCircle", 1.0f);
    }
}

void PlayerController::onUpdate() {
    GameManager* hub = GameManager::instance.get();
    if (!hub) return;
    StandInNeighboursWay(*hub);
    if (hub->isGameOver) {
        if (characterController) characterController->Move(glm::vec3(0));
        setAnimBool("Run", false);
        setAnimBool("Walk", false);
        return;
    }
    if (ActionIcon && cameraFollowScript)
        ActionIcon->transform().lookAt(cameraFollowScript->transform().position());
    if (isCaught || inGoldenCircleTrans) return;

    const float h = joystickControl ? joystickControl->Horizontal() : 0.0f;
    const float v = joystickControl ? joystickControl->Vertical() : 0.0f;
    const bool deflected = h != 0 || v != 0;
    if (playerStartedMoving) {
        if (deflected) {
            setAnimBool("LookAround", false);
            TimeBeforeStartingAction = 0;
            StopAction();
        } else {
            setAnimBool("LookAround", true);
            TimeBeforeStartingAction += Time::deltaTime();
            if (TimeBeforeStartingAction >= CooldownBeforeStartingAction) {
                setAnimBool("LookAround", false);
                DoAction();
            }
        }
    }
    if (deflected) playerStartedMoving = true;

    if (!hub->doingAction) MoveStep(h, v);
    if (hub->doingAction)
        ActionProgressStep();
    else
        ActionResetStep();
}

// The neighbours steer round the character so that one walking its beat neither walks through
// it nor pins it against the furniture. Once the character acts, or a neighbour has seen or
// heard it, a neighbour's business is to come straight at it: steering round it would swing
// its cone off the act and hold it short of the catch. So while it acts or is wanted, it is no
// obstacle.
void PlayerController::StandInNeighboursWay(const GameManager& hub) {
    if (!navObstacle) return;
    bool wanted = hub.doingAction || isCaught;
    for (const platform::Ref<EnemyController>& enemy : hub.Enemies)
        wanted = wanted || (enemy && (enemy->PlayerToCatch || enemy->followPosition));
    if (navObstacle->enabled() == wanted) navObstacle->enabled(!wanted);
}

// Turns, moves, then picks the animation from the distance really covered, so a character held in
// place does not count as running. Gravity is a fixed downward part, scaled by speed like the
// stick: with the defaults and a 0.02 s frame, full h gives x = 0.12 and y = -1.176.
void PlayerController::MoveStep(float h, float v) {
    const float dt = Time::deltaTime();
    // Input maps to world axes whatever the camera does; the camera keeps a fixed orientation.
    const glm::vec3 displacement = glm::vec3(h, Gravity, v) * speed * dt;
    const glm::vec3 headingTarget(displacement.x, 0, displacement.z);
    platform::Transform& body = transform();
    if (h != 0 || v != 0) {
        const glm::vec3 heading =
            platform::slerpDirection(body.forward(), headingTarget, TurnSpeed * dt);
        body.rotation(platform::lookRotation(heading));
        oldLookDir = heading;
        setAnimBool("Walk", true);
    } else {
        body.rotation(platform::lookRotation(oldLookDir));
        setAnimBool("Walk", false);
    }
    prevPos = body.position();
    if (characterController) characterController->Move(displacement);
    moveLength = glm::distance(prevPos, body.position());
    moveSpeed = dt > 0 ? moveLength / dt : 0.0f;
    // The margin lets slight losses pass: with speed 6 a measured 5.6 still runs, while 5.5 does
    // not. The distance is three-dimensional, so vertical travel counts too.
    if (moveSpeed > speed - 0.5f) {
        HideActionIcon();
        setAnimBool("Run", true);
    } else {
        setAnimBool("Run", false);
    }
}

void PlayerController::MoveToGoldenCircle() {
    if (!cameraFollowScript || !goldenCircleObject) {
        reportLevelDataError(*this, "cameraFollowScript", "is not set; no golden-circle flight");
        return;
    }
    cameraFollowScript->MoveToGoldenSpot(*goldenCircleObject);
}

// Nothing else clears the flag, so once onEnable has set it the stick stays ignored until this is
// called.
void PlayerController::GoldenCircleTransDone() {
    inGoldenCircleTrans = false;
}

void PlayerController::PlaySFX(const platform::AudioClip& Clip) {
    if (GameManager::instance && GameManager::instance->audioManager)
        GameManager::instance->audioManager->PlaySfxOneShot(Clip);
}

void PlayerController::HideActionIcon() {
    for (const platform::Ref<platform::GameObject>& icon : actionIcons)
        if (icon) icon->setActive(false);
}

void PlayerController::ActivateActionIcon(int index) {
    if (index < 0 || index >= static_cast<int>(actionIcons.size())) {
        reportLevelDataError(*this, "actionIcons",
                             "index " + std::to_string(index) + " is out of range");
        return;
    }
    if (actionIcons[index]) actionIcons[index]->setActive(true);
}

void PlayerController::DoAction() {
    GameManager* hub = GameManager::instance.get();
    if (!hub || hub->isBonusLevel) return;
    currentSpot = nullptr;
    if (IgnoreDirtySpots) {
        hub->doingAction = true;
        setAnimBool("Action", true);
        return;
    }
    if (!inRangeDirtySpots.empty()) {
        currentSpot = GetClosestSpot();
    } else if (!dirtySpotTemplate) {
        reportLevelDataError(*this, "dirtySpotTemplate", "is not set; no spot can be made");
    } else if (platform::GameObject* spot =
                   platform::instantiate(dirtySpotTemplate, transform().position(),
                                         templateRotation(dirtySpotTemplate))) {
        currentSpot = spot->getComponent<DirtySpotController>();
        // With zone rules on a spot takes only its own type of action: one made on demand is
        // for the action at hand, not for the template's.
        if (currentSpot && currentAction1 && hub->DoesZoneHasRules())
            currentSpot->TakeAction(*currentAction1);
    }
    if (currentSpot && currentAction1 && currentSpot->PerformAction(*currentAction1)) {
        if (soundRadius) soundRadius->setActive(true);
        hub->doingAction = true;
        setAnimBool("Action", true);
        if (cameraFollowScript) cameraFollowScript->ZoomOut(true);
    } else {
        // A refused spot must not become current: every other ordinary spot removes itself
        // while the current spot is another one, and nothing would be left to act on.
        currentSpot = nullptr;
    }
}

// onUpdate calls this on deflected frames whether or not an action runs, so its effects must bear
// repetition. In a bonus level or with IgnoreDirtySpots it leaves doingAction as it is.
void PlayerController::StopAction() {
    GameManager* hub = GameManager::instance.get();
    if (!hub || hub->isBonusLevel || IgnoreDirtySpots) return;
    if (currentSpot) currentSpot->StopAction();
    if (soundRadius) soundRadius->setActive(false);
    hub->doingAction = false;
    if (!isCaught && cameraFollowScript) cameraFollowScript->ZoomOut(false);
}

// Unlike StopAction this leaves the spot and the camera alone, ignores the level mode and turns
// the Action animation off.
void PlayerController::StopActionForSpot() {
    if (soundRadius) soundRadius->setActive(false);
    if (GameManager::instance) GameManager::instance->doingAction = false;
    setAnimBool("Action", false);
}

// Of equally near spots the earlier entry wins: only a strictly smaller distance replaces.
DirtySpotController* PlayerController::GetClosestSpot() const {
    DirtySpotController* closest = nullptr;
    float closestDistance = std::numeric_limits<float>::infinity();
    const glm::vec3 here = transform().position();
    for (const platform::Ref<platform::GameObject>& entry : inRangeDirtySpots) {
        platform::GameObject* object = entry.get();
        if (!object) continue;
        DirtySpotController* spot = object->getComponent<DirtySpotController>();
        if (!spot || spot->isFull) continue;
        const glm::vec3 offset = object->transform().position() - here;
        // The squared distance orders spots just as the true one would, without a root: offsets of
        // 3 and 2 give 9 and 4, so the second is nearer. Full spots were skipped, so null means
        // that nothing in reach can be filled.
        const float distance = glm::dot(offset, offset);
        if (distance < closestDistance) {
            closestDistance = distance;
            closest = spot;
        }
    }
    return closest;
}

// Cancelling first keeps at most one repetition pending.
void PlayerController::SearchSpotsForAlpha() {
    cancelCall("AlphaForNearestSpot");
    // With an empty list the repetition stays cancelled; otherwise the nearest spot is looked up
    // again every 0.3 s, which follows the character as it moves.
    if (!inRangeDirtySpots.empty()) callRepeating("AlphaForNearestSpot", 0, 0.3f);
}

void PlayerController::AlphaForNearestSpot() {
    for (const platform::Ref<platform::GameObject>& entry : inRangeDirtySpots)
        if (entry)
            if (DirtySpotController* spot = entry->getComponent<DirtySpotController>())
                spot->SetAlphaValueInActive();
    if (DirtySpotController* nearest = GetClosestSpot()) nearest->SetAlphaActive();
}

void PlayerController::ActionProgressStep() {
    if (!currentSpot) return;
    auto pending = std::find_if(playerActions.begin(), playerActions.end(),
                                [](const PlayerAction& a) { return !a.ActionCompleted; });
    if (pending == playerActions.end()) return;
    PlayerAction& action = *pending;
    action.CurrentActionTime += Time::deltaTime();
    DirtySpotController& spot = *currentSpot;
    if (!spot.isFull) {
        const float factor = spot.isGoldenCircle ? spot.fillSpeedForGoldenCircle : 1.0f;
        // A zero time is bad level data; it completes at once rather than dividing by zero.
        const float progress = action.TotalActionTime > 0
                                   ? action.CurrentActionTime / action.TotalActionTime * factor
                                   : 1.0f;
        action.FillAmount = std::clamp(progress, 0.0f, 1.0f);
        if (spot.circle) spot.circle->fillAmount(action.FillAmount);
        // A frozen game (paused) holds the action still, and its pulse with it.
        if (Time::deltaTime() > 0) Vibration::Pulse(platform::HapticStrength::Light);
    }
    // Step 4 starts once in a tutorial level, whether or not the enable step found the
    // tutorial already: what that finds depends on which object the scene file lists first.
    if (action.FillAmount > 0.1f && !tutorialActionStepStarted) {
        if (!Tutorial) Tutorial = platform::World::current().findComponent<TutorialManager>();
        if (Tutorial) {
            tutorialActionStepStarted = true;
            Tutorial->StartTutorialStep(4);
        }
    }
    if (action.FillAmount >= 1) {
        platform::logLine("Action Completed");
        action.ActionCompleted = true;
        if (GameManager::instance && GameManager::instance->audioManager) {
            AudioManager& audio = *GameManager::instance->audioManager;
            audio.PlaySfxOneShot(audio.ActionDone);
        }
        action.EndedAction(*this);
    } else {
        action.StartAction(*this);
    }
    currentAction1 = &action;
    spot.spotAction = &action;
    if (spot.actionImage) spot.actionImage->sprite = action.ActionIcon;
    // With zone rules on the character's action decides which spots take it: once this one is
    // done the character's action is the next, or the spots of that type (and the golden
    // circle, which takes the character's action) would refuse it.
    if (action.ActionCompleted && GameManager::instance &&
        GameManager::instance->DoesZoneHasRules()) {
        auto next = std::find_if(playerActions.begin(), playerActions.end(),
                                 [](const PlayerAction& a) { return !a.ActionCompleted; });
        if (next != playerActions.end()) currentAction1 = &*next;
    }
    DoingAction.raise(playerActions, action);
}

// Runs on frames without an action, so an interrupted action loses its progress: stopped at a fill
// of 0.6, it begins again from 0. Completed entries keep their values, which lets
// ActionProgressStep go on with the next one.
void PlayerController::ActionResetStep() {
    for (PlayerAction& action : playerActions) {
        if (action.ActionCompleted) continue;
        action.CurrentActionTime = 0;
        action.FillAmount = 0;
    }
    if (GameManager::instance && GameManager::instance->uiManager)
        GameManager::instance->uiManager->ResetFillBar();
    if (currentAction1) currentAction1->EndedAction(*this);
}

void PlayerController::onTriggerEnter(platform::Collider& other) {
    platform::GameObject& key = other.gameObject();
    // Both colliders of the character may touch the key in one step; a taken key is inactive.
    if (!key.compareTag("Key") || !key.activeInHierarchy()) return;
    GameManager* hub = GameManager::instance.get();
    if (!hub) return;
    hub->OnKeyCollected();
    if (CollectableKey* collectable = key.getComponent<CollectableKey>()) collectable->Collected();
    key.setActive(false);
    // Without FBManager the key still counts, but neither the event nor the pulse follows.
    if (hub->FBManager) {
        hub->FBManager->FBCollectKeyEvent();
        Vibration::Pulse(platform::HapticStrength::Medium);
    }
}
