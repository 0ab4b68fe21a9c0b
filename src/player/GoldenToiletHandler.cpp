#include "player/GoldenToiletHandler.h"

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "hud/UIManager.h"
#include "platform/anim/animator.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "player/AudioManager.h"

REGISTER_COMPONENT(GoldenToiletHandler);

void GoldenToiletHandler::Reflect(platform::TypeBuilder<GoldenToiletHandler>& type) {
    type.field("isOpened", &GoldenToiletHandler::isOpened)
        .field("toiletAnimator", &GoldenToiletHandler::toiletAnimator)
        .field("coinsToAdd", &GoldenToiletHandler::coinsToAdd)
        .field("openEffect", &GoldenToiletHandler::openEffect);
}

// Without a key the toilet stays shut and can be opened once keys are refilled; opening it
// anyway would pay for nothing and drive the stored count below zero.
void GoldenToiletHandler::onTriggerEnter(platform::Collider& other) {
    if (isOpened || !other.gameObject().compareTag("Player")) return;
    if (GameManager::keysCollected() <= 0) return;
    GameManager* hub = GameManager::instance.get();
    if (!hub) return;
    isOpened = true;
    if (toiletAnimator)
        toiletAnimator->setTrigger("Open");
    else
        reportLevelDataError(*this, "toiletAnimator", "is not set; the lid stays shut");
    if (openEffect) openEffect->setActive(true);
    {
        const platform::PrefsBatch payment;  // the key is spent only with its coins paid
        GameManager::keysCollected(GameManager::keysCollected() - 1);
        if (hub->uiManager)
            hub->uiManager->UpdateCoins(coinsToAdd);
        else
            reportLevelDataError(*this, "uiManager", "GameManager.instance has no HUD to pay into");
    }
    if (hub->audioManager) hub->audioManager->PlaySfxOneShot(hub->audioManager->toiletOpenSfx);
    hub->OnBonusToiletOpened();
}
