/*
 * Runs a spot on the ground where the character performs an action: its circle shows by colour
 * whether the action fits and by its fill how far it has come. Touching the spot lists it in the
 * player's inRangeDirtySpots, and leaving or destroying it takes it off again. PerformAction
 * answers whether an action may go on here, and StopAction undoes an unfinished one. onUpdate
 * watches the fill: a full circle leads to SetFull and, a quarter of a second later, to
 * destruction. Golden circles differ in taking the player's current action on entry, yielding a
 * key and outliving an interrupted action.
 */
#include "player/DirtySpotController.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "core/Vibration.h"
#include "hud/UIManager.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "player/PlayerController.h"

REGISTER_COMPONENT(DirtySpotController);

namespace {

const glm::vec3 kRed{1, 0, 0};
const glm::vec3 kGreen{0, 1, 0};
const glm::vec3 kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f};

PlayerController* levelPlayer() {
    return GameManager::instance ? GameManager::instance->player.get() : nullptr;
}

// Without a GameManager the rules count as off, so PerformAction then lets mismatched actions
// through.
bool zoneRulesOn() {
    return GameManager::instance && GameManager::instance->DoesZoneHasRules();
}

}  // namespace

// The level's "spotAction" goes into levelSpotAction. The spotAction the rest of the code compares
// is set at run time, by TakeAction or on entering a golden circle.
void DirtySpotController::Reflect(platform::TypeBuilder<DirtySpotController>& type) {
    type.field("isGoldenCircle", &DirtySpotController::isGoldenCircle)
        .field("fillSpeedForGoldenCircle", &DirtySpotController::fillSpeedForGoldenCircle)
        .field("keyObject", &DirtySpotController::keyObject)
        .field("circle", &DirtySpotController::circle)
        .field("actionImage", &DirtySpotController::actionImage)
        .field("dirtyParticles", &DirtySpotController::dirtyParticles)
        .field("spotAction", &DirtySpotController::levelSpotAction)
        .field("arrows", &DirtySpotController::arrows)
        .field("isFull", &DirtySpotController::isFull)
        .field("goldenCircleMesh", &DirtySpotController::goldenCircleMesh)
        .field("goldenFullAlpha", &DirtySpotController::goldenFullAlpha)
        .field("goldenHalfAlpha", &DirtySpotController::goldenHalfAlpha)
        .method("SetAlphaActive", &DirtySpotController::SetAlphaActive)
        .method("SetAlphaValueInActive", &DirtySpotController::SetAlphaValueInActive)
        .method("SetFull", &DirtySpotController::SetFull)
        .method("DestroyDirtyZone", &DirtySpotController::DestroyDirtyZone)
        .method("StopAction", &DirtySpotController::StopAction);
}

void DirtySpotController::onStart() {
    // Reported but not fatal: the other methods test circle before using it. A spot without one is
    // not filled by CheckFillBar.
    if (!circle) reportLevelDataError(*this, "circle", "is not set");
}

void DirtySpotController::SetCircleColour(glm::vec3 rgb, float alpha) {
    if (circle) circle->colour = glm::vec4(rgb, alpha);
}

void DirtySpotController::SetCircleAlpha(float alpha) {
    if (circle) circle->colour.a = alpha;
}

// Returns true when the action may go on here. With rules on, a FART on a BURP spot turns the
// circle red and returns false; with rules off it turns red too but returns true.
bool DirtySpotController::PerformAction(PlayerAction& currentAction) {
    const bool rules = zoneRulesOn();
    if (isFull && rules) return false;
    if (isGoldenCircle && arrows) arrows->setActive(true);
    // A full circle takes no further action, even with the rules off, where the isFull test above
    // lets the call through.
    if (circle && circle->fillAmount() == 1) {
        SetCircleColour(kRed, colorAlpha);
        return false;
    }
    if (spotAction && currentAction.type == spotAction->type) {
        SetCircleColour(kYellow, colorAlpha);
        return true;
    }
    // With zone rules off any action may be done here; red only marks the mismatch.
    SetCircleColour(kRed, colorAlpha);
    return !rules;
}

void DirtySpotController::TakeAction(PlayerAction& action) {
    // Keeps the address of the caller's action, not a copy. SetAlphaActive and
    // NeededByAnotherAction compare by identity, so two actions of the same type stay distinct.
    spotAction = &action;
    if (actionImage) actionImage->sprite = action.ActionIcon;
}

// An action still to be done, other than the one done here, that only a spot of this type
// takes when zone rules are on.
bool DirtySpotController::NeededByAnotherAction(const PlayerController& player) const {
    if (!spotAction) return false;
    const DirtySpotController* acting = player.currentSpot.get();
    const PlayerAction* actedHere = acting ? acting->spotAction.get() : nullptr;
    // If the player has two FART actions and is acting on the spot that holds the first, another
    // FART spot is still needed while the second is not completed.
    return std::any_of(player.playerActions.begin(), player.playerActions.end(),
                       [&](const PlayerAction& action) {
                           return !action.ActionCompleted && &action != actedHere &&
                                  action.type == spotAction->type;
                       });
}

void DirtySpotController::StopAction() {
    // A full circle keeps its fill, so CheckFillBar still sees it as done until the spot goes.
    if (!isFull && circle) {
        circle->fillAmount(0);
        SetCircleColour(kGreen, colorAlpha);
    }
    if (isGoldenCircle) {
        if (arrows) arrows->setActive(false);
    } else if (!zoneRulesOn()) {
        // An ordinary spot lasts for one attempt when the rules are off. With them on it stays,
        // emptied and green, for another try.
        DestroyDirtyZone();
    }
}

void DirtySpotController::SetAlphaActive() {
    PlayerController* player = levelPlayer();
    // Lights up only the spot that holds the very action the player has current. The test for an
    // empty spotAction keeps a spot without an action from matching a player without one.
    if (isFull || !player || !spotAction || spotAction != player->currentAction1) return;
    // Remembered as well as applied, because PerformAction and StopAction repaint the circle with
    // colorAlpha.
    colorAlpha = 0.4f;
    SetCircleAlpha(0.4f);
}

void DirtySpotController::SetAlphaValueInActive() {
    colorAlpha = 0.2f;
    SetCircleAlpha(0.2f);
}

void DirtySpotController::onUpdate() {
    CheckFillBar();
}

void DirtySpotController::CheckFillBar() {
    PlayerController* player = levelPlayer();
    if (circle && circle->fillAmount() >= 1) {
        // SetFull runs once, while the lines after it repeat each frame until the spot is gone. It
        // comes before StopActionForSpot so that a StopAction that follows finds isFull set and
        // does not empty the circle.
        if (!isFull) SetFull();
        SetCircleColour(kRed, 0.2f);
        if (player) player->StopActionForSpot();
    }
    // Acting on one spot removes every other ordinary spot of the level; with zone rules on,
    // not one that a later action needs, or that action could be refused everywhere.
    if (!isGoldenCircle && !isDestroyed && player && player->currentSpot &&
        player->currentSpot != this && !(zoneRulesOn() && NeededByAnotherAction(*player)))
        DestroyDirtyZone();
}

void DirtySpotController::SetFull() {
    isFull = true;
    if (actionImage) actionImage->gameObject().setActive(false);
    if (dirtyParticles) dirtyParticles->setActive(true);
    Vibration::Pulse(platform::HapticStrength::Medium);
    GameManager* hub = GameManager::instance.get();
    // A key is made only for a golden circle, and only while the HUD has none recorded as
    // collected.
    if (isGoldenCircle && hub && hub->uiManager && !hub->uiManager->KeyAlreadyCollected) {
        PlayerController* player = hub->player.get();
        if (!keyObject) {
            reportLevelDataError(*this, "keyObject", "is not set; no key is made");
        } else if (player) {
            if (platform::GameObject* key = platform::instantiate(
                    keyObject, player->transform().position(), templateRotation(keyObject))) {
                // Parented first, since the local position is relative to the parent: the key sits
                // 3 units up in the character's space and moves with it.
                key->transform().setParent(&player->transform());
                key->transform().localPosition(glm::vec3(0, 3, 0));
            }
        }
    }
    // Runs whether or not a key was made. The delay leaves the full circle and the particles in
    // view for a moment; the string must match the name in Reflect.
    callLater("DestroyDirtyZone", 0.25f);
}

// Every entry goes: the character may touch the spot with more than one collider, and a
// leftover entry would keep the player from making a new spot.
void DirtySpotController::DestroyDirtyZone() {
    // Keeps CheckFillBar from asking for destruction a second time.
    isDestroyed = true;
    if (PlayerController* player = levelPlayer()) {
        std::erase_if(
            player->inRangeDirtySpots,
            [this](const platform::Ref<platform::GameObject>& o) { return o == &gameObject(); });
    }
    platform::World::current().destroy(gameObject());
}

void DirtySpotController::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag("Player") || isFull) return;
    PlayerController* player = levelPlayer();
    if (!player) return;
    // Adds one entry per touching collider, so a character with two colliders in the spot is
    // listed twice.
    player->inRangeDirtySpots.push_back(&gameObject());
    player->SearchSpotsForAlpha();
    if (!isGoldenCircle) return;
    // Taken afresh on each entry, so a golden circle fits whichever action is current when the
    // character steps in.
    spotAction = player->currentAction1;
    if (actionImage) {
        if (spotAction) actionImage->sprite = spotAction->ActionIcon;
        actionImage->gameObject().setActive(true);
    }
    if (goldenCircleMesh) goldenCircleMesh->material = goldenFullAlpha;
}

void DirtySpotController::onTriggerExit(platform::Collider& other) {
    // Unlike on entry, isFull is not tested: a spot that filled up with the character inside must
    // still come off the list.
    if (!other.gameObject().compareTag("Player")) return;
    PlayerController* player = levelPlayer();
    if (!player) return;
    auto& spots = player->inRangeDirtySpots;
    auto entry = std::find_if(
        spots.begin(), spots.end(),
        [this](const platform::Ref<platform::GameObject>& o) { return o == &gameObject(); });
    // Removes a single entry, matching the one this collider added. There may be none, for
    // instance when the spot was already full on entry.
    if (entry != spots.end()) spots.erase(entry);
    // Dimmed before the search, so that any alpha the player's search gives this spot is the one
    // that stays.
    SetAlphaValueInActive();
    player->SearchSpotsForAlpha();
    if (isGoldenCircle && goldenCircleMesh) goldenCircleMesh->material = goldenHalfAlpha;
}
