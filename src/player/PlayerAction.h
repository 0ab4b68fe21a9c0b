#pragma once

#include <memory>

#include "platform/object/ref.h"
#include "platform/object/reflection.h"
#include "platform/object/scene_event.h"
#include "platform/ui/sprite.h"
#include "player/ACTION_TYPE.h"

class ActionFillBar;
class PlayerController;

// One action of the level's list, filled in by the level designer. Each record has an identity
// of its own, so a platform::Ref<PlayerAction> tells which record is meant and reads absent once
// the record is gone (a copy is a new record).
struct PlayerAction {
    ACTION_TYPE type = ACTION_TYPE::PUKE;
    float TotalActionTime = 0;    // seconds on an ordinary spot; above 0
    float CurrentActionTime = 0;  // seconds of the current uninterrupted attempt
    float FillAmount = 0;         // 0..1
    platform::Sprite ActionIcon;
    float ContributionToTotalExpell = 0;  // 0..1, weight in the HUD's total bar
    bool ActionCompleted = false;
    platform::Ref<ActionFillBar> fillBar;  // set by the HUD
    platform::SceneEvent OnActionStarted;  // nothing raises it
    platform::SceneEvent OnActionEnded;    // nothing raises it

    // Start and end the action's animation (and its sounds); each acts once per change although
    // called every frame.
    void StartAction(PlayerController& player);
    void EndedAction(PlayerController& player);

    std::weak_ptr<const char> lifeToken() const { return life_.token; }

    static void Reflect(platform::TypeBuilder<PlayerAction>& type);

  private:
    struct Life {
        std::shared_ptr<const char> token = std::make_shared<const char>(0);
        Life() = default;
        Life(const Life&) : Life() {}
        Life& operator=(const Life&) { return *this; }
    };

    bool doingAction = false;  // the action's animation is running
    Life life_;
};
