/*
 * Turns each setting into an integer in the preference store, through a getter and setter that
 * share one key. Most getters pass the store a default that stands in until a value is saved,
 * while a few answer with a constant and skip the store. For values kept per level, thread item or
 * pin item, the key is built from a base text and a shared static number, so the caller sets that
 * number before the call. Nothing is cached or range-checked here, and a setter replaces the old
 * value.
 */
#include "core/PreferenceManager.h"

#include "platform/prefs/prefs_store.h"

using platform::Prefs;

// These texts are the names under which values are saved, so changing one leaves the saved value
// behind and the getter falls back to its default. They are built during static initialisation, so
// static initialisers in other source files must not call the accessors.
const std::string PreferenceManager::Const_FirstTime = "FirstTime";
const std::string PreferenceManager::Const_Consent = "Consent";
// Unlike every other key, this one keeps the prefix in its text; stored files rely on it.
const std::string PreferenceManager::Const_ConsentState = "Const_ConsentState";
const std::string PreferenceManager::Const_CanShuffle = "CanShuffle";
const std::string PreferenceManager::Const_FirstShuffle = "FirstShuffle";
const std::string PreferenceManager::Const_State = "LevelState";
const std::string PreferenceManager::Const_Stars = "LevelStars";
const std::string PreferenceManager::Const_AdsStars = "AdsStars";
const std::string PreferenceManager::Const_CurrentLevel = "CurrentLevel";
const std::string PreferenceManager::Const_ShopMessage = "ShopMessage";
const std::string PreferenceManager::Const_ShopIcon = "ShopIcon";
const std::string PreferenceManager::Const_CollectedKeys = "CollectedKeys";
const std::string PreferenceManager::Const_currentLevelBeforeBonusLevel =
    "currentLevelBeforeBonusLevel";
const std::string PreferenceManager::Const_SFXState = "SFXState";
const std::string PreferenceManager::Const_MusicState = "MusicState";
const std::string PreferenceManager::Const_VibrationState = "VibrationState";
const std::string PreferenceManager::Const_ReducedMotionState = "ReducedMotionState";
const std::string PreferenceManager::Const_LaunchedBefore = "LaunchedBefore";
const std::string PreferenceManager::Const_SeenHint = "SeenHint";
const std::string PreferenceManager::Const_CoinsCount = "CoinsCount";
const std::string PreferenceManager::Const_ThreadState = "ThreadState";
const std::string PreferenceManager::Const_CurrentThread = "CurrentThread";
const std::string PreferenceManager::Const_PinState = "PinState";
// The constant has a T that the stored text lacks; the text is what must stay as it is.
const std::string PreferenceManager::Const_CurrentTPin = "CurrentPin";
const std::string PreferenceManager::Const_WasDeclinedPin = "WasDeclinedPin";
const std::string PreferenceManager::Const_WasDeclinedThread = "WasDeclinedThread";

// No separator goes between base and number, so a base must not equal another base plus digits:
// "LevelStars1" with 2 and "LevelStars" with 12 would both give "LevelStars12".
std::string PreferenceManager::PerEntityKey(const std::string& base, int number) {
    return base + std::to_string(number);
}

// The default 1 makes a level count as first-time until a 0 is stored under its own number; with
// myLevelNumber 3 the key is "FirstTime3".
int PreferenceManager::IsFirstTime() {
    return Prefs::getInt(PerEntityKey(Const_FirstTime, myLevelNumber), 1);
}
void PreferenceManager::IsFirstTime(int value) {
    Prefs::setInt(PerEntityKey(Const_FirstTime, myLevelNumber), value);
}

int PreferenceManager::HasShownConsent() {
    return Prefs::getInt(Const_Consent, 0);
}
void PreferenceManager::HasShownConsent(int value) {
    Prefs::setInt(Const_Consent, value);
}

// A result of 0 can mean a stored 0 or that nothing was stored yet; HasShownConsent has a separate
// key and is not consulted.
int PreferenceManager::ConsentState() {
    return Prefs::getInt(Const_ConsentState, 0);
}
void PreferenceManager::ConsentState(int value) {
    Prefs::setInt(Const_ConsentState, value);
}

int PreferenceManager::CanShuffle() {
    return 0;
}
void PreferenceManager::CanShuffle(int value) {
    Prefs::setInt(Const_CanShuffle, value);
}

int PreferenceManager::IsFirstShuffle() {
    return Prefs::getInt(Const_FirstShuffle, 0);
}
void PreferenceManager::IsFirstShuffle(int value) {
    Prefs::setInt(Const_FirstShuffle, value);
}

// Level 0 answers 1 before the store is read, so a value the setter writes to "LevelState0" does
// not change the result.
int PreferenceManager::LevelState() {
    if (myLevelNumber == 0) return 1;
    return Prefs::getInt(PerEntityKey(Const_State, myLevelNumber), 0);
}
void PreferenceManager::LevelState(int value) {
    Prefs::setInt(PerEntityKey(Const_State, myLevelNumber), value);
}

int PreferenceManager::LevelStars() {
    return Prefs::getInt(PerEntityKey(Const_Stars, myLevelNumber), 0);
}
// Overwrites without comparing: storing 1 after 3 leaves 1, so a caller that wants the best result
// must read it first.
void PreferenceManager::LevelStars(int value) {
    Prefs::setInt(PerEntityKey(Const_Stars, myLevelNumber), value);
}

int PreferenceManager::AdsStars() {
    return Prefs::getInt(Const_AdsStars, 0);
}
void PreferenceManager::AdsStars(int value) {
    Prefs::setInt(Const_AdsStars, value);
}

// One value for the whole game: myLevelNumber plays no part in the key.
int PreferenceManager::CurrentLevelState() {
    return Prefs::getInt(Const_CurrentLevel, 0);
}
void PreferenceManager::CurrentLevelState(int value) {
    Prefs::setInt(Const_CurrentLevel, value);
}

int PreferenceManager::HasShowedShopMessage() {
    return 1;
}
void PreferenceManager::HasShowedShopMessage(int value) {
    Prefs::setInt(Const_ShopMessage, value);
}

int PreferenceManager::ShouldShowShopIcon() {
    return Prefs::getInt(Const_ShopIcon, 0);
}
void PreferenceManager::ShouldShowShopIcon(int value) {
    Prefs::setInt(Const_ShopIcon, value);
}

int PreferenceManager::currentLevelBeforeBonusLevel() {
    return Prefs::getInt(Const_currentLevelBeforeBonusLevel, 0);
}
void PreferenceManager::currentLevelBeforeBonusLevel(int value) {
    Prefs::setInt(Const_currentLevelBeforeBonusLevel, value);
}

int PreferenceManager::CanPlaySfx() {
    return Prefs::getInt(Const_SFXState, 1);
}
void PreferenceManager::CanPlaySfx(int value) {
    Prefs::setInt(Const_SFXState, value);
}

int PreferenceManager::CanPlayMusic() {
    return Prefs::getInt(Const_MusicState, 1);
}
void PreferenceManager::CanPlayMusic(int value) {
    Prefs::setInt(Const_MusicState, value);
}

int PreferenceManager::CanVibrate() {
    return Prefs::getInt(Const_VibrationState, 1);
}
void PreferenceManager::CanVibrate(int value) {
    Prefs::setInt(Const_VibrationState, value);
}

// The sense is reversed from the three switches above: here 1 takes effects away, so the default
// is 0.
int PreferenceManager::ReducedMotion() {
    return Prefs::getInt(Const_ReducedMotionState, 0);
}
void PreferenceManager::ReducedMotion(int value) {
    Prefs::setInt(Const_ReducedMotionState, value);
}

int PreferenceManager::HasLaunchedBefore() {
    return Prefs::getInt(Const_LaunchedBefore, 0);
}
void PreferenceManager::HasLaunchedBefore(int value) {
    Prefs::setInt(Const_LaunchedBefore, value);
}

// The hint's name is part of the key, so a renamed hint counts as unseen; "Move" gives
// "SeenHintMove".
int PreferenceManager::HasSeenHint(const std::string& hint) {
    return Prefs::getInt(Const_SeenHint + hint, 0);
}
void PreferenceManager::HasSeenHint(const std::string& hint, int value) {
    Prefs::setInt(Const_SeenHint + hint, value);
}

int PreferenceManager::TotalCoins() {
    return Prefs::getInt(Const_CoinsCount, 0);
}
// Takes the new total, not an amount to add: to add 50 to 120, read 120 and pass 170.
void PreferenceManager::TotalCoins(int value) {
    Prefs::setInt(Const_CoinsCount, value);
}

int PreferenceManager::ThreadItemState() {
    if (myThreadNumber == 0) return 1;
    return Prefs::getInt(PerEntityKey(Const_ThreadState, myThreadNumber), 0);
}
void PreferenceManager::ThreadItemState(int value) {
    Prefs::setInt(PerEntityKey(Const_ThreadState, myThreadNumber), value);
}

int PreferenceManager::CurrentThread() {
    return Prefs::getInt(Const_CurrentThread, 0);
}
void PreferenceManager::CurrentThread(int value) {
    Prefs::setInt(Const_CurrentThread, value);
}

// Follows myThreadNumber, not CurrentThread: with 5 in the first and 2 in the second, it reads
// "WasDeclinedThread5".
int PreferenceManager::WasThreadDeclined() {
    return Prefs::getInt(PerEntityKey(Const_WasDeclinedThread, myThreadNumber), 0);
}
void PreferenceManager::WasThreadDeclined(int value) {
    Prefs::setInt(PerEntityKey(Const_WasDeclinedThread, myThreadNumber), value);
}

// Pin item 0 needs no stored state, as with thread item 0; other numbers give 0 until one is
// saved.
int PreferenceManager::PinItemState() {
    if (myPinNumber == 0) return 1;
    return Prefs::getInt(PerEntityKey(Const_PinState, myPinNumber), 0);
}
void PreferenceManager::PinItemState(int value) {
    Prefs::setInt(PerEntityKey(Const_PinState, myPinNumber), value);
}

int PreferenceManager::CurrentPin() {
    return Prefs::getInt(Const_CurrentTPin, 0);
}
void PreferenceManager::CurrentPin(int value) {
    Prefs::setInt(Const_CurrentTPin, value);
}

int PreferenceManager::WasPinDeclined() {
    return Prefs::getInt(PerEntityKey(Const_WasDeclinedPin, myPinNumber), 0);
}
void PreferenceManager::WasPinDeclined(int value) {
    Prefs::setInt(PerEntityKey(Const_WasDeclinedPin, myPinNumber), value);
}
