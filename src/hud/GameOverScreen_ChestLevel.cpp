/*
 * Runs the pause between rounds of the bonus scene: enabling the screen refreshes the coin total
 * and sets isGameOver, and disabling it clears the flag again. From here the player either gets
 * three keys and carries on, or leaves for the next level.
 */
#include "hud/GameOverScreen_ChestLevel.h"

#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "hud/UIManager.h"
#include "platform/scene/scene_manager.h"

REGISTER_COMPONENT(GameOverScreen_ChestLevel);

void GameOverScreen_ChestLevel::Reflect(platform::TypeBuilder<GameOverScreen_ChestLevel>& type) {
    type.field("CollectedCoins", &GameOverScreen_ChestLevel::CollectedCoins)
        .field("RV_Button", &GameOverScreen_ChestLevel::RV_Button)
        .method("OnRVPressed", &GameOverScreen_ChestLevel::OnRVPressed)
        .method("OnNextLevel", &GameOverScreen_ChestLevel::OnNextLevel);
}

void GameOverScreen_ChestLevel::onEnable() {
    // Each opening shows the total as it is now: toilets opened since the last one have paid in.
    if (CollectedCoins) CollectedCoins->text = std::to_string(PreferenceManager::TotalCoins());
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    gm->isGameOver = true;
    // With every toilet opened, more keys would have nothing to open, so the button goes.
    if (RV_Button) RV_Button->setActive(gm->TotalToiletsOpened != gm->TotalToilets);
}

void GameOverScreen_ChestLevel::onDisable() {
    if (GameManager* gm = GameManager::instance.get()) gm->isGameOver = false;
}

void GameOverScreen_ChestLevel::onStart() {
    if (CollectedCoins) CollectedCoins->text = std::to_string(PreferenceManager::TotalCoins());
}

void GameOverScreen_ChestLevel::OnRVPressed() {
    GameManager::keysCollected(3);
    // Deactivating leads to onDisable, which clears isGameOver. The keys are set before that, so
    // CheckKey finds all three.
    gameObject().setActive(false);
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->uiManager) gm->uiManager->CheckKey();
}

void GameOverScreen_ChestLevel::OnNextLevel() {
    // If the stored level is 7 of 20, scene 8 loads; if it is 20, or there is no manager, scene 1
    // does.
    const GameManager* gm = GameManager::instance.get();
    const int before = PreferenceManager::currentLevelBeforeBonusLevel();
    // The level after the one the bonus scene was entered from; the first after the last.
    if (gm && before < gm->totalLevelsInGame)
        platform::SceneManager::LoadScene(before + 1);
    else
        platform::SceneManager::LoadScene(1);
}
