#pragma once

#include "platform/graphics/material.h"
#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/scene/prefab.h"
#include "player/PlayerAction.h"

namespace platform {
class Image;
class MeshRenderer;
}  // namespace platform

class PlayerController;

// A dirty spot: its trigger is the reach in which the character performs an action, its ring
// shows the progress. Ordinary spots remove themselves once the character acts elsewhere; a
// golden circle fills faster, takes the character's action and can yield a key.
class DirtySpotController : public platform::Component {
  public:
    bool isGoldenCircle = false;
    float fillSpeedForGoldenCircle = 1.5f;
    platform::Prefab keyObject;             // made above the character when a golden circle fills
    platform::Ref<platform::Image> circle;  // radial ring; fill mirrors the action's progress
    platform::Ref<platform::Image> actionImage;
    platform::Ref<platform::GameObject> dirtyParticles;  // shown when full
    // The level's own record for this spot (the scene sets it as "spotAction"); spotAction
    // starts on it and is moved onto the player's records at run time.
    PlayerAction levelSpotAction;
    platform::Ref<PlayerAction> spotAction{&levelSpotAction};
    platform::Ref<platform::GameObject> arrows;  // golden-circle indicator while acting
    bool isFull = false;
    platform::Ref<platform::MeshRenderer> goldenCircleMesh;
    platform::SurfaceMaterial goldenFullAlpha;  // while the character is inside
    platform::SurfaceMaterial goldenHalfAlpha;  // after the character left

    bool PerformAction(PlayerAction& currentAction);
    // Makes the spot one for this action, its icon shown.
    void TakeAction(PlayerAction& action);
    void StopAction();
    void SetAlphaActive();
    void SetAlphaValueInActive();
    void SetFull();
    void DestroyDirtyZone();
    void CheckFillBar();

    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

    static void Reflect(platform::TypeBuilder<DirtySpotController>& type);

  private:
    void SetCircleColour(glm::vec3 rgb, float alpha);
    void SetCircleAlpha(float alpha);
    bool NeededByAnotherAction(const PlayerController& player) const;

    float colorAlpha = 0;  // 0.4 highlighted, 0.2 otherwise
    bool isDestroyed = false;
};
