#pragma once

#include <string>
#include <vector>

#include "platform/loop/routine.h"
#include "platform/object/component.h"
#include "platform/object/event.h"
#include "platform/object/ref.h"

class EnemyController;
class PlayerController;
class UIManager;
class AudioManager;
class TimeManager;
class GoldenToiletHandler;
class FBManager;
class AdsManager;

// The hub of one level: every component reaches the player, the HUD, the sounds and the level's
// tuning through the static instance. Starts and ends play, keeps the stored keys and, in the
// bonus level, deals coins to the golden toilets.
class GameManager : public platform::Component {
  public:
    static inline platform::Ref<GameManager> instance;

    int coinsOn1Star = 0;
    int coinsOn2Star = 0;
    int coinsOn3Star = 0;
    int popularity = 0;
    int TotalToiletsOpened = 0;
    int TotalToilets = 0;
    int popularityOriginal = 0;
    float PercentageDecreaseInPopularity = 0;
    int decreaseInPopularity = 0;  // lost at each vision-cone search while chased
    float reminderTime = 0;        // seconds between action reminders
    std::vector<platform::Ref<EnemyController>> Enemies;
    platform::Ref<PlayerController> player;
    platform::Ref<UIManager> uiManager;
    platform::Ref<AudioManager> audioManager;
    platform::Ref<TimeManager> timeManager;
    int myLevelNumber = 0;  // the build index, set by the HUD
    int totalLevelsInGame = 5;
    bool isBonusLevel = false;
    std::vector<platform::Ref<GoldenToiletHandler>> Toilets;
    std::vector<int> coinsForToilets;        // at least one amount per toilet
    platform::Ref<::FBManager> FBManager;    // the persistent analytics, or none
    platform::Ref<::AdsManager> AdsManager;  // the persistent ads, or none
    bool doingAction = false;
    bool isGameOver = false;
    bool shouldEarnCurrentKey = false;
    bool PausedForTutorial = false;
    bool CalledGameOver = false;
    static inline platform::Event<> OnGameOver;  // nothing raises it

    // Stored straight through the preference store, no caching.
    static int coinsCollected();
    static void coinsCollected(int value);
    static int keysCollected();  // 0..3 under the key operations below
    static void keysCollected(int value);
    // Level numbers whose key was earned, each followed by ",": "1,2,4,".
    static std::string scenesKeysIHave();
    static void scenesKeysIHave(const std::string& value);

    void onAwake() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    void OnGameStart();
    void GameOver();
    void OnDetectedByEnemy();
    void MakeAllEnemiesFollowPlayer();
    void DoActionAfterGettingCaught();
    void OnKeyCollected();
    void OnKeyLost();
    void OnKeySaved();
    bool DoesZoneHasRules() const;
    void OnBonusToiletOpened();
    void OnTimerUp() {}
    void OnExpellBarFilled() {}

    static void Reflect(platform::TypeBuilder<GameManager>& type);

  private:
    platform::Routine DistributeCoins();
    void ShowBonusLevelGameOver();
};
