/*
 * Runs a level from start to end by wiring events between the timer, the enemies and the HUD.
 * OnGameStart subscribes to the enemies, while onEnable subscribes to the timer, and both paths
 * meet in GameOver, which hands over to the HUD. A bonus level skips the enemy and timer set-up:
 * its coins are dealt by a routine started in onStart, and it ends by counting opened toilets. Key
 * counts and earned levels go straight to the preference store, so they outlast the component.
 * Unset references are either skipped quietly or reported as level data errors.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <utility>

#include "core/LevelData.h"
#include "core/ReferenceLinker.h"
#include "core/TimeManager.h"
#include "enemies/EnemyController.h"
#include "hud/UIManager.h"
#include "platform/anim/animator.h"
#include "platform/app/random.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas_group.h"
#include "player/AudioManager.h"
#include "player/CameraFollow.h"
#include "player/GoldenToiletHandler.h"
#include "player/PlayerController.h"
#include "services/AdsManager.h"
#include "services/FBManager.h"
#include "tutorial/TutorialManager.h"

using platform::Prefs;

REGISTER_COMPONENT(GameManager);

// Some of these strings are repeated by hand: callLater passes ShowBonusLevelGameOver, and the
// error reports name uiManager, player, Toilets and coinsForToilets. A rename has to cover both
// places.
void GameManager::Reflect(platform::TypeBuilder<GameManager>& type) {
    type.field("coinsOn1Star", &GameManager::coinsOn1Star)
        .field("coinsOn2Star", &GameManager::coinsOn2Star)
        .field("coinsOn3Star", &GameManager::coinsOn3Star)
        .field("popularity", &GameManager::popularity)
        .field("TotalToiletsOpened", &GameManager::TotalToiletsOpened)
        .field("TotalToilets", &GameManager::TotalToilets)
        .field("popularityOriginal", &GameManager::popularityOriginal)
        .field("PercentageDecreaseInPopularity", &GameManager::PercentageDecreaseInPopularity)
        .field("decreaseInPopularity", &GameManager::decreaseInPopularity)
        .field("reminderTime", &GameManager::reminderTime)
        .field("Enemies", &GameManager::Enemies)
        .field("player", &GameManager::player)
        .field("uiManager", &GameManager::uiManager)
        .field("audioManager", &GameManager::audioManager)
        .field("timeManager", &GameManager::timeManager)
        .field("myLevelNumber", &GameManager::myLevelNumber)
        .field("totalLevelsInGame", &GameManager::totalLevelsInGame)
        .field("isBonusLevel", &GameManager::isBonusLevel)
        .field("Toilets", &GameManager::Toilets)
        .field("coinsForToilets", &GameManager::coinsForToilets)
        .field("FBManager", &GameManager::FBManager)
        .field("AdsManager", &GameManager::AdsManager)
        .field("doingAction", &GameManager::doingAction)
        .field("isGameOver", &GameManager::isGameOver)
        .field("shouldEarnCurrentKey", &GameManager::shouldEarnCurrentKey)
        .field("PausedForTutorial", &GameManager::PausedForTutorial)
        .field("CalledGameOver", &GameManager::CalledGameOver)
        .method("OnGameStart", &GameManager::OnGameStart)
        .method("GameOver", &GameManager::GameOver)
        .method("OnDetectedByEnemy", &GameManager::OnDetectedByEnemy)
        .method("MakeAllEnemiesFollowPlayer", &GameManager::MakeAllEnemiesFollowPlayer)
        .method("DoActionAfterGettingCaught", &GameManager::DoActionAfterGettingCaught)
        .method("OnKeyCollected", &GameManager::OnKeyCollected)
        .method("OnKeyLost", &GameManager::OnKeyLost)
        .method("OnKeySaved", &GameManager::OnKeySaved)
        .method("OnBonusToiletOpened", &GameManager::OnBonusToiletOpened)
        .method("OnTimerUp", &GameManager::OnTimerUp)
        .method("OnExpellBarFilled", &GameManager::OnExpellBarFilled)
        .method("ShowBonusLevelGameOver", &GameManager::ShowBonusLevelGameOver);
}

int GameManager::coinsCollected() {
    return Prefs::getInt("coinsCollected", 0);
}
void GameManager::coinsCollected(int value) {
    Prefs::setInt("coinsCollected", value);
}
int GameManager::keysCollected() {
    return Prefs::getInt("keysCollected", 0);
}
// Stores the value as given; the 0..3 range is kept by the clamps in OnKeyCollected and OnKeyLost.
void GameManager::keysCollected(int value) {
    Prefs::setInt("keysCollected", value);
}
// The stored name is SceneKeysFound, not the accessor's own name, and both overloads have to use
// the same one.
std::string GameManager::scenesKeysIHave() {
    return Prefs::getString("SceneKeysFound", "");
}
void GameManager::scenesKeysIHave(const std::string& value) {
    Prefs::setString("SceneKeysFound", value);
}

// A previous level's manager reads as absent once its scene is gone, so the new one takes over.
void GameManager::onAwake() {
    if (!instance) instance = this;
}

void GameManager::onEnable() {
    // The event belongs to the TimeManager class, not to one timer object, so onDisable has to
    // withdraw this subscription.
    TimeManager::OnTimeUp.add(this, &GameManager::GameOver);
}

void GameManager::onDisable() {
    TimeManager::OnTimeUp.remove(this, &GameManager::GameOver);
}

void GameManager::onStart() {
    if (isBonusLevel) startRoutine(DistributeCoins());
}

void GameManager::OnGameStart() {
    if (!isBonusLevel) {
        // Keeps the starting popularity before play can lower it.
        popularityOriginal = popularity;
        if (uiManager) {
            uiManager->SetPopularityValue(0, instance ? instance->popularity : popularity);
            if (uiManager->PopularityValueText)
                uiManager->PopularityValueText->colour = glm::vec4(1);
        } else {
            reportLevelDataError(*this, "uiManager", "is not set");
        }
        // These subscriptions last until the first catch, when OnDetectedByEnemy removes them.
        for (const platform::Ref<EnemyController>& enemy : Enemies)
            if (enemy) enemy->OnCaughtPlayer.add(this, &GameManager::OnDetectedByEnemy);
        // With a TutorialManager in the world, neither the reminder nor the timer is started here.
        if (!platform::World::current().findComponent<TutorialManager>()) {
            if (uiManager) uiManager->SetActionReminder();
            if (timeManager) timeManager->timerStarted = true;
        }
    }
    // Runs for bonus levels too. Without a linker object, FBManager and AdsManager keep the values
    // they had.
    if (platform::GameObject* linkerObject =
            platform::World::current().findObject("ReferenceLinker")) {
        if (ReferenceLinker* linker = linkerObject->getComponent<ReferenceLinker>()) {
            FBManager = linker->fBManager;
            AdsManager = linker->adsManager;
        }
    }
}

// Reached when time runs out and when an enemy catches the player. The running action is stopped
// before the HUD shows the end.
void GameManager::GameOver() {
    if (!uiManager) {
        reportLevelDataError(*this, "uiManager", "is not set; the level cannot end");
        return;
    }
    uiManager->StopAction();
    uiManager->OnGameOver();
}

// Unsubscribes from all the enemies, not just the one that raised the event, so a second enemy's
// catch does not end the level again through this handler.
void GameManager::OnDetectedByEnemy() {
    for (const platform::Ref<EnemyController>& enemy : Enemies)
        if (enemy) enemy->OnCaughtPlayer.remove(this, &GameManager::OnDetectedByEnemy);
    GameOver();
}

// A missing player or camera costs only the zoom: the error is logged and the enemies still play
// their end animation.
void GameManager::MakeAllEnemiesFollowPlayer() {
    if (player && player->cameraFollowScript)
        player->cameraFollowScript->ZoomOut(true);
    else
        reportLevelDataError(*this, "player", "has no camera to zoom out");
    for (const platform::Ref<EnemyController>& enemy : Enemies)
        if (enemy) enemy->PlayEndAnimation();
}

void GameManager::DoActionAfterGettingCaught() {
    if (!player) {
        reportLevelDataError(*this, "player", "is not set");
        return;
    }
    player->IgnoreDirtySpots = true;
    if (uiManager) uiManager->ShowCaughtBanner();
    if (uiManager && uiManager->GameplayScreen) {
        // The gameplay screen stays in place but its group stops catching touches.
        if (auto* group = uiManager->GameplayScreen->getComponent<platform::CanvasGroup>())
            group->blocksRaycasts = false;
    }
    if (platform::Animator* anim = player->anim.get()) {
        // Clears the other two action flags first, so that fart is the only one of the three left
        // set, whatever the player was doing.
        anim->setBool("poop", false);
        anim->setBool("vomit", false);
        anim->setBool("Action", true);
        anim->setBool("fart", true);
    }
}

void GameManager::OnKeyCollected() {
    // With 3 keys stored, 3 + 1 = 4 is clamped back to 3. The count is stored before UpdateUI
    // runs, so the HUD can read the new value.
    keysCollected(std::clamp(keysCollected() + 1, 0, 3));
    if (uiManager) uiManager->UpdateUI();
    if (audioManager) audioManager->PlaySfxOneShot(audioManager->KeyColledted);
}

void GameManager::OnKeyLost() {
    // With no keys stored, 0 - 1 = -1 is clamped to 0.
    keysCollected(std::clamp(keysCollected() - 1, 0, 3));
}

void GameManager::OnKeySaved() {
    // Appends without searching the list: level 4 turns "1,2," into "1,2,4,", and saving it twice
    // lists it twice.
    scenesKeysIHave(scenesKeysIHave() + std::to_string(myLevelNumber) + ",");
}

bool GameManager::DoesZoneHasRules() const {
    // Also false while no AdsManager is linked.
    return AdsManager && AdsManager->AB_Zone_Rule != 0;
}

void GameManager::OnBonusToiletOpened() {
    ++TotalToiletsOpened;
    // Counting from 0 with 8 toilets, this holds at the 3rd, 6th and 8th opening; the second test
    // catches a total that is not a multiple of 3.
    if (TotalToiletsOpened % 3 == 0 || TotalToiletsOpened == TotalToilets) {
        isGameOver = true;
        callLater("ShowBonusLevelGameOver", 2.0f);
    }
}

void GameManager::ShowBonusLevelGameOver() {
    if (instance && instance->uiManager) instance->uiManager->ShowBonusLevelGameOver();
}

// Sorting by fresh random identifiers is a uniform shuffle.
platform::Routine GameManager::DistributeCoins() {
    // Lets the frame in which onStart ran pass before the toilets are touched.
    co_await platform::NextFrame{};
    std::vector<std::pair<platform::Guid, platform::Ref<GoldenToiletHandler>>> keyed;
    for (const platform::Ref<GoldenToiletHandler>& toilet : Toilets)
        keyed.emplace_back(platform::Random::guid(), toilet);
    // Each identifier is drawn once, before sorting, so the order stays consistent throughout the
    // sort. Only identifiers are compared, never the toilets.
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        Toilets[i] = keyed[i].second;
    // The amounts keep their order while the toilets have been shuffled: amounts 10, 20, 50 over
    // toilets now ordered C, A, B give C 10, A 20 and B 50.
    for (std::size_t i = 0; i < Toilets.size(); ++i) {
        if (i >= coinsForToilets.size()) {
            reportLevelDataError(*this, "coinsForToilets", "holds fewer amounts than Toilets");
            // Toilets past the last amount keep the coinsToAdd they already had.
            break;
        }
        if (!Toilets[i]) {
            reportLevelDataError(*this, "Toilets", "holds an unset toilet");
            // The amount at this index goes unused; it is not passed on to the next toilet.
            continue;
        }
        Toilets[i]->coinsToAdd = coinsForToilets[i];
    }
}
