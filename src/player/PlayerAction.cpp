/*
 * Switches the character's animator bools, and for some types sounds and a message, as an action
 * record starts and ends. StartAction and EndedAction pair up through doingAction, which turns
 * calls on every frame into a single change.
 */
#include "player/PlayerAction.h"

#include "core/GameManager.h"
#include "hud/ActionFillBar.h"
#include "platform/anim/animator.h"
#include "player/AudioManager.h"
#include "player/PlayerController.h"

void PlayerAction::Reflect(platform::TypeBuilder<PlayerAction>& type) {
    type.field("type", &PlayerAction::type)
        .field("TotalActionTime", &PlayerAction::TotalActionTime)
        .field("CurrentActionTime", &PlayerAction::CurrentActionTime)
        .field("FillAmount", &PlayerAction::FillAmount)
        .field("ActionIcon", &PlayerAction::ActionIcon)
        .field("ContributionToTotalExpell", &PlayerAction::ContributionToTotalExpell)
        .field("ActionCompleted", &PlayerAction::ActionCompleted)
        .field("fillBar", &PlayerAction::fillBar)
        .field("OnActionStarted", &PlayerAction::OnActionStarted)
        .field("OnActionEnded", &PlayerAction::OnActionEnded);
}

namespace {

// The animator's names differ from the enum's in two cases: PUKE is "vomit" and SHIT is "poop".
const char* animatorBool(ACTION_TYPE type) {
    switch (type) {
        case ACTION_TYPE::PUKE:
            return "vomit";
        case ACTION_TYPE::FART:
            return "fart";
        case ACTION_TYPE::SHIT:
            return "poop";
        case ACTION_TYPE::BURP:
            return "burp";
    }
    return nullptr;
}

// Has to list every name animatorBool can return, or that animation would stay on after its
// action.
void clearActionBools(platform::Animator& anim) {
    anim.setBool("fart", false);
    anim.setBool("vomit", false);
    anim.setBool("poop", false);
    anim.setBool("burp", false);
}

AudioManager* levelAudio() {
    return GameManager::instance ? GameManager::instance->audioManager.get() : nullptr;
}

}  // namespace

void PlayerAction::StartAction(PlayerController& player) {
    if (doingAction) return;
    doingAction = true;
    if (platform::Animator* anim = player.anim.get()) {
        // Another record may have left its bool on, so all four are cleared before this one's is
        // set.
        clearActionBools(*anim);
        anim->setBool("Action", true);
        // A type outside the four kinds (bad level data) animates nothing more.
        if (const char* name = animatorBool(type)) anim->setBool(name, true);
    }
    // Stands outside the animator check, so the sound does not depend on an animator; only this
    // type has start and end clips here.
    if (type == ACTION_TYPE::SHIT) {
        if (AudioManager* audio = levelAudio())
            player.PlaySFX(player.isMale ? audio->MaleActionStart : audio->FemaleActionStart);
    }
}

void PlayerAction::EndedAction(PlayerController& player) {
    if (!doingAction) return;
    doingAction = false;
    if (platform::Animator* anim = player.anim.get()) {
        // This also clears bools set by another record, so end the old action before starting the
        // next; the reverse order would switch off the new animation.
        clearActionBools(*anim);
        anim->setBool("Action", false);
    }
    if (type == ACTION_TYPE::SHIT) {
        if (AudioManager* audio = levelAudio())
            player.PlaySFX(player.isMale ? audio->MaleActionEnd : audio->FemaleActionEnd);
    }
    // Sent only on a real end, since the guard above returns when the action was not running.
    if (type == ACTION_TYPE::PUKE) player.gameObject().sendMessage("StopVomitting");
}
