#pragma once

#include <string>

// The stored settings, one static property per key; every call reads or writes the store at once.
// Flags are 1 for on and 0 for off, returned as stored.
class PreferenceManager {
  public:
    // Suffixes of the per-level, per-thread-item and per-pin-item keys.
    static inline int myLevelNumber = 0, myThreadNumber = 0, myPinNumber = 0;

    static int IsFirstTime();  // per level, default 1
    static void IsFirstTime(int value);
    static int HasShownConsent();
    static void HasShownConsent(int value);
    static int ConsentState();
    static void ConsentState(int value);
    static int CanShuffle();  // always 0; the setter still writes
    static void CanShuffle(int value);
    static int IsFirstShuffle();
    static void IsFirstShuffle(int value);
    static int LevelState();  // per level; 1 while myLevelNumber is 0
    static void LevelState(int value);
    static int LevelStars();  // per level
    static void LevelStars(int value);
    static int AdsStars();
    static void AdsStars(int value);
    static int CurrentLevelState();
    static void CurrentLevelState(int value);
    static int HasShowedShopMessage();  // always 1; the setter still writes
    static void HasShowedShopMessage(int value);
    static int ShouldShowShopIcon();
    static void ShouldShowShopIcon(int value);
    static int currentLevelBeforeBonusLevel();
    static void currentLevelBeforeBonusLevel(int value);
    static int CanPlaySfx();  // default 1
    static void CanPlaySfx(int value);
    static int CanPlayMusic();  // default 1
    static void CanPlayMusic(int value);
    static int CanVibrate();  // default 1
    static void CanVibrate(int value);
    static int ReducedMotion();  // default 0: shakes and punches play
    static void ReducedMotion(int value);
    static int HasLaunchedBefore();  // default 0: this is the game's first launch
    static void HasLaunchedBefore(int value);
    static int HasSeenHint(const std::string& hint);  // per hint card, by its name
    static void HasSeenHint(const std::string& hint, int value);
    static int TotalCoins();
    static void TotalCoins(int value);
    static int ThreadItemState();  // per thread item; 1 while myThreadNumber is 0
    static void ThreadItemState(int value);
    static int CurrentThread();
    static void CurrentThread(int value);
    static int WasThreadDeclined();  // per thread item
    static void WasThreadDeclined(int value);
    static int PinItemState();  // per pin item; 1 while myPinNumber is 0
    static void PinItemState(int value);
    static int CurrentPin();
    static void CurrentPin(int value);
    static int WasPinDeclined();  // per pin item
    static void WasPinDeclined(int value);

  private:
    static const std::string Const_FirstTime;
    static const std::string Const_Consent;
    static const std::string Const_ConsentState;
    static const std::string Const_CanShuffle;
    static const std::string Const_FirstShuffle;
    static const std::string Const_State;
    static const std::string Const_Stars;
    static const std::string Const_AdsStars;
    static const std::string Const_CurrentLevel;
    static const std::string Const_ShopMessage;
    static const std::string Const_ShopIcon;
    static const std::string Const_CollectedKeys;  // reserved: no accessor reads or writes it
    static const std::string Const_currentLevelBeforeBonusLevel;
    static const std::string Const_SFXState;
    static const std::string Const_MusicState;
    static const std::string Const_VibrationState;
    static const std::string Const_ReducedMotionState;
    static const std::string Const_LaunchedBefore;
    static const std::string Const_SeenHint;
    static const std::string Const_CoinsCount;
    static const std::string Const_ThreadState;
    static const std::string Const_CurrentThread;
    static const std::string Const_PinState;
    static const std::string Const_CurrentTPin;
    static const std::string Const_WasDeclinedPin;
    static const std::string Const_WasDeclinedThread;

    // The base key followed by the number in decimal ("LevelStars" and 3 give "LevelStars3").
    static std::string PerEntityKey(const std::string& base, int number);
};
