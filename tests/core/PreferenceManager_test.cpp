/*
 * Checks the stored preferences against tables of properties, each row giving a getter, a setter,
 * the expected key and the expected default. Three tables separate properties that simply read
 * their key, those that answer 1 while their number is 0, and those whose answer is fixed. The
 * tests loop over the rows, call prepare() to empty the store and set the entity number, then
 * compare what the property does with what Prefs holds under the key. A new property usually needs
 * only a new row.
 */
#include "core/PreferenceManager.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/prefs/prefs_store.h"

using platform::Prefs;

namespace {

// Fallback for reads made straight from the store: no test writes this value, so a missing key
// cannot pass for a stored one.
constexpr int kUnset = -12345;

// One stored property: where it reads and writes, with the entity number in force.
struct StoredProperty {
    const char* name;
    int (*get)();
    void (*set)(int);
    int* number;  // the entity number the key depends on, or nullptr
    int numberValue;
    const char* key;
    int defaultValue;
};

// The target pointer types pick the getter and the setter overload.
#define PROPERTY(name) #name, &PreferenceManager::name, &PreferenceManager::name

// A numbered key is its prefix followed by the number in decimal, sign included: number -3 gives
// "ThreadState-3". LevelStars and WasThreadDeclined appear with number 0 because they read the
// store even then, unlike the states in kZeroShortcut.
const StoredProperty kStored[] = {
    {PROPERTY(IsFirstTime), &PreferenceManager::myLevelNumber, 0, "FirstTime0", 1},
    {PROPERTY(IsFirstTime), &PreferenceManager::myLevelNumber, -1, "FirstTime-1", 1},
    {PROPERTY(HasShownConsent), nullptr, 0, "Consent", 0},
    {PROPERTY(ConsentState), nullptr, 0, "Const_ConsentState", 0},
    {PROPERTY(IsFirstShuffle), nullptr, 0, "FirstShuffle", 0},
    {PROPERTY(LevelState), &PreferenceManager::myLevelNumber, 7, "LevelState7", 0},
    {PROPERTY(LevelStars), &PreferenceManager::myLevelNumber, 0, "LevelStars0", 0},
    {PROPERTY(LevelStars), &PreferenceManager::myLevelNumber, 12, "LevelStars12", 0},
    {PROPERTY(AdsStars), nullptr, 0, "AdsStars", 0},
    {PROPERTY(CurrentLevelState), nullptr, 0, "CurrentLevel", 0},
    {PROPERTY(ShouldShowShopIcon), nullptr, 0, "ShopIcon", 0},
    {PROPERTY(currentLevelBeforeBonusLevel), nullptr, 0, "currentLevelBeforeBonusLevel", 0},
    {PROPERTY(CanPlaySfx), nullptr, 0, "SFXState", 1},
    {PROPERTY(CanPlayMusic), nullptr, 0, "MusicState", 1},
    {PROPERTY(CanVibrate), nullptr, 0, "VibrationState", 1},
    {PROPERTY(TotalCoins), nullptr, 0, "CoinsCount", 0},
    {PROPERTY(HasLaunchedBefore), nullptr, 0, "LaunchedBefore", 0},
    {PROPERTY(ThreadItemState), &PreferenceManager::myThreadNumber, -3, "ThreadState-3", 0},
    {PROPERTY(CurrentThread), nullptr, 0, "CurrentThread", 0},
    {PROPERTY(WasThreadDeclined), &PreferenceManager::myThreadNumber, 0, "WasDeclinedThread0", 0},
    {PROPERTY(WasThreadDeclined), &PreferenceManager::myThreadNumber, -3, "WasDeclinedThread-3", 0},
    {PROPERTY(PinItemState), &PreferenceManager::myPinNumber, 40, "PinState40", 0},
    {PROPERTY(CurrentPin), nullptr, 0, "CurrentPin", 0},
    {PROPERTY(WasPinDeclined), &PreferenceManager::myPinNumber, 5, "WasDeclinedPin5", 0},
};

// The per-entity states answer 1 without reading while their number is 0.
const StoredProperty kZeroShortcut[] = {
    {PROPERTY(LevelState), &PreferenceManager::myLevelNumber, 0, "LevelState0", 1},
    {PROPERTY(ThreadItemState), &PreferenceManager::myThreadNumber, 0, "ThreadState0", 1},
    {PROPERTY(PinItemState), &PreferenceManager::myPinNumber, 0, "PinState0", 1},
};

// Getters with a fixed answer whose setters still write.
const StoredProperty kFixedAnswer[] = {
    {PROPERTY(CanShuffle), nullptr, 0, "CanShuffle", 0},
    {PROPERTY(HasShowedShopMessage), nullptr, 0, "ShopMessage", 1},
};

#undef PROPERTY

class PreferenceManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { Prefs::open(":memory:"); }
    void TearDown() override {
        Prefs::close();
        // The entity numbers are static and outlive the store, so they go back to 0 here, or the
        // next test would start with this one's numbers.
        PreferenceManager::myLevelNumber = 0;
        PreferenceManager::myThreadNumber = 0;
        PreferenceManager::myPinNumber = 0;
    }

    // Clears the store and puts the property's entity number in force.
    static void prepare(const StoredProperty& property) {
        // Rows share one open store, so without this the entry count checked after a write would
        // include earlier rows.
        Prefs::deleteAll();
        PreferenceManager::myLevelNumber = 0;
        PreferenceManager::myThreadNumber = 0;
        PreferenceManager::myPinNumber = 0;
        if (property.number) *property.number = property.numberValue;
    }
};

TEST_F(PreferenceManagerTest, AFreshStoreGivesTheDefaultsAndGettersWriteNothing) {
    using Table = std::span<const StoredProperty>;
    // The two arrays differ in length and so in type; spans let one loop walk both.
    for (Table table : {Table(kStored), Table(kZeroShortcut)})
        for (const StoredProperty& property : table) {
            prepare(property);
            EXPECT_EQ(property.get(), property.defaultValue)
                << property.name << " " << property.key;
        }
    for (const StoredProperty& property : kFixedAnswer)
        EXPECT_EQ(property.get(), property.defaultValue) << property.name;
    EXPECT_TRUE(Prefs::entries().empty());
}

TEST_F(PreferenceManagerTest, EachPropertyReadsAndWritesExactlyItsKey) {
    for (const StoredProperty& property : kStored) {
        SCOPED_TRACE(std::string(property.name) + " " + property.key);
        prepare(property);
        // 41 differs from both defaults in use, 0 and 1, so a setter that did nothing would show.
        // The single entry afterwards proves that no second key was written.
        property.set(41);
        ASSERT_EQ(Prefs::entries().size(), 1u);
        EXPECT_EQ(Prefs::getInt(property.key, kUnset), 41);
        // No caching: a value written behind the property's back is what it reads.
        Prefs::setInt(property.key, -8);
        EXPECT_EQ(property.get(), -8);
    }
}

TEST_F(PreferenceManagerTest, ZeroNumberStatesReadOneButStillWriteTheKeyEndingInZero) {
    for (const StoredProperty& property : kZeroShortcut) {
        SCOPED_TRACE(property.name);
        prepare(property);
        // Storing 0 makes the shortcut visible: the getter's 1 cannot have come from the store.
        property.set(0);
        EXPECT_EQ(Prefs::getInt(property.key, kUnset), 0);
        EXPECT_EQ(property.get(), 1);
    }
}

TEST_F(PreferenceManagerTest, FixedAnswerGettersIgnoreWhatTheirSettersWrite) {
    for (const StoredProperty& property : kFixedAnswer) {
        SCOPED_TRACE(property.name);
        prepare(property);
        // Picks the opposite of the fixed answer: CanShuffle answers 0, so 1 is written;
        // HasShowedShopMessage answers 1, so 0 is written. A getter that read its key would fail.
        const int other = 1 - property.defaultValue;
        property.set(other);
        EXPECT_EQ(Prefs::getInt(property.key, kUnset), other);
        EXPECT_EQ(property.get(), property.defaultValue);
    }
}

TEST_F(PreferenceManagerTest, AFlagStoredAsTwoIsReturnedAsStoredSoReadersTestingForOneSeeOff) {
    // Written straight to the store, past the setter, to show that the getter does not reduce the
    // value to 0 or 1.
    Prefs::setInt("SFXState", 2);
    EXPECT_EQ(PreferenceManager::CanPlaySfx(), 2);
}

}  // namespace
