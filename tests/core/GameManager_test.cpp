/*
 * Tests GameManager inside a real engine world: which instance is current, key storage, level
 * start, getting caught, and the bonus level's toilets. Each test builds just the objects its case
 * needs, calls the hub directly or raises an event, and checks public fields, saved preferences or
 * recorded sounds. Work that is spread over frames is driven by step, so timing checks compare the
 * state before and after a given number of steps.
 */
#include "core/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ReferenceLinker.h"
#include "core/TimeManager.h"
#include "enemies/EnemyController.h"
#include "hud/GameOverScreen_ChestLevel.h"
#include "hud/UIManager.h"
#include "platform/anim/animator.h"
#include "platform/app/random.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_audio.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/canvas_group.h"
#include "player/AudioManager.h"
#include "player/CameraFollow.h"
#include "player/GoldenToiletHandler.h"
#include "player/PlayerController.h"
#include "services/AdsManager.h"
#include "services/FBManager.h"
#include "support/engine_fixture.h"
#include "tutorial/TutorialManager.h"

using platform::GameObject;
using platform::Prefs;

namespace {

class GameManagerTest : public EngineTest {
  protected:
    // Preferences are wiped first because keys and found scenes are saved there, and values from
    // one test would otherwise reach the next.
    GameManagerTest() {
        Prefs::deleteAll();
        auto recording = std::make_unique<platform::RecordingAudio>();
        // The raw pointer is taken before the move, which leaves the unique_ptr empty.
        audioBackend = recording.get();
        platform::Audio::useBackend(std::move(recording));
    }

    template <class T>
    T& make(const std::string& name) {
        // The object belongs to the world, so the reference is good only until the object is
        // destroyed or the scene cleared.
        return *world.createObject(name).addComponent<T>();
    }

    // A hub with a bare HUD, as every level has.
    GameManager& makeLevel() {
        GameManager& hub = make<GameManager>("GameManager");
        hub.uiManager = &make<UIManager>("HUD");
        return hub;
    }

    // Not owned: the audio system holds the backend, and tests read the started sounds through
    // this pointer.
    platform::RecordingAudio* audioBackend = nullptr;
};

TEST_F(GameManagerTest, FirstManagerStaysInstanceUntilItsSceneIsGone) {
    GameManager& first = make<GameManager>("GameManager");
    make<GameManager>("GameManager");
    EXPECT_EQ(GameManager::instance.get(), &first);
    // Both managers listen for the end of time although only the first is the instance, so
    // clearing the scene has to remove two listeners.
    EXPECT_EQ(TimeManager::OnTimeUp.size(), 2u);

    world.clearScene();
    EXPECT_FALSE(GameManager::instance);
    EXPECT_TRUE(TimeManager::OnTimeUp.empty());

    // A new manager can take the instance only because the old reference has become empty.
    GameManager& next = make<GameManager>("GameManager");
    EXPECT_EQ(GameManager::instance.get(), &next);
}

// One change to the key count: the value stored beforehand, whether a key is gained or lost, and
// the count expected after it.
struct KeyCase {
    int stored;
    bool collect;
    int expected;
};

class KeyCount : public GameManagerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCount, StaysWithinZeroToThree) {
    GameManager& hub = makeLevel();
    // Values outside 0 to 3 are stored on purpose, to see that the next change brings them back
    // into range.
    GameManager::keysCollected(GetParam().stored);
    if (GetParam().collect)
        hub.OnKeyCollected();
    else
        hub.OnKeyLost();
    EXPECT_EQ(GameManager::keysCollected(), GetParam().expected);
    // The default of -1 is not an expected count, so a value that was never saved fails the check.
    EXPECT_EQ(Prefs::getInt("keysCollected", -1), GetParam().expected);
}

// The row 9, lost, 3 fixes the order: 9 - 1 = 8 is then limited to 3, whereas limiting first would
// give 2. Likewise 7 + 1 = 8 ends at 3 and -4 - 1 = -5 ends at 0.
INSTANTIATE_TEST_SUITE_P(Keys, KeyCount,
                         ::testing::Values(KeyCase{0, true, 1}, KeyCase{2, true, 3},
                                           KeyCase{3, true, 3}, KeyCase{7, true, 3},
                                           KeyCase{2, false, 1}, KeyCase{0, false, 0},
                                           KeyCase{-4, false, 0}, KeyCase{9, false, 3}));

TEST_F(GameManagerTest, CollectedKeyRefreshesTheHudAndPlaysItsSound) {
    GameManager& hub = makeLevel();
    GameObject& sounds = world.createObject("Audio");
    AudioManager& audio = *sounds.addComponent<AudioManager>();
    audio.sfxAudioSource = sounds.addComponent<platform::AudioSource>();
    audio.KeyColledted = platform::AudioClip::fromFile("audio/key_collected.wav");
    hub.audioManager = &audio;

    hub.OnKeyCollected();

    EXPECT_TRUE(hub.uiManager->KeyAlreadyCollected);
    ASSERT_EQ(audioBackend->started().size(), 1u);
    // The recording names the clip without its folder or extension.
    EXPECT_EQ(audioBackend->started()[0].clip, "key_collected");
    EXPECT_EQ(audioBackend->started()[0].mode, "once");
}

// The list is text with a comma after every number, so a level is added at the end without
// checking for it: "1,2," with level 2 becomes "1,2,2,".
TEST_F(GameManagerTest, SavedKeyAppendsTheLevelNumberEvenWhenListed) {
    struct Case {
        const char* before;
        int level;
        const char* after;
    };
    for (const Case& c : {Case{"", 2, "2,"}, Case{"1,2,", 2, "1,2,2,"}, Case{"1,", 14, "1,14,"}}) {
        GameManager::scenesKeysIHave(c.before);
        GameManager& hub = make<GameManager>("GameManager");
        hub.myLevelNumber = c.level;
        hub.OnKeySaved();
        // Reading with "?" as the default tells a missing entry from an empty list.
        EXPECT_EQ(Prefs::getString("SceneKeysFound", "?"), c.after) << c.before;
    }
}

TEST_F(GameManagerTest, ZoneRulesFollowTheAdsSwitch) {
    GameManager& hub = make<GameManager>("GameManager");
    EXPECT_FALSE(hub.DoesZoneHasRules());

    GameObject& services = world.createObject("Ads");
    AdsManager& ads = *services.addComponent<AdsManager>();
    hub.AdsManager = &ads;
    // Any value other than 0 switches the rules on, negative ones included.
    for (int rule : {0, 1, -1, 42}) {
        ads.AB_Zone_Rule = rule;
        EXPECT_EQ(hub.DoesZoneHasRules(), rule != 0) << rule;
    }
    // The hub's reference empties when the ads object is destroyed, and the answer must fall back
    // to false instead of keeping the last rule.
    world.destroyImmediate(services);
    EXPECT_FALSE(hub.DoesZoneHasRules());
}

// The services object of the launch scene, as a level finds it.
struct Services {
    AdsManager* ads;
    FBManager* analytics;
};

// Puts both services and their linker on one object and fills the linker's fields. It has to exist
// before OnGameStart, which is when the hub is expected to pick the services up.
Services makeReferenceLinker(platform::World& world) {
    GameObject& object = world.createObject("ReferenceLinker");
    Services services{object.addComponent<AdsManager>(), object.addComponent<FBManager>()};
    ReferenceLinker& linker = *object.addComponent<ReferenceLinker>();
    linker.adsManager = services.ads;
    linker.fBManager = services.analytics;
    return services;
}

// The two conditions that hold back normal play: a bonus level, and a tutorial in the scene.
struct StartCase {
    bool bonus;
    bool tutorial;
};

class LevelStart : public GameManagerTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LevelStart, StartsPlayAndPicksUpTheServices) {
    const StartCase c = GetParam();
    const Services services = makeReferenceLinker(world);
    GameManager& hub = makeLevel();
    hub.isBonusLevel = c.bonus;
    // The two popularity values differ so that a copy can be seen: a normal level overwrites 7
    // with 40, a bonus level keeps 7.
    hub.popularity = 40;
    hub.popularityOriginal = 7;
    hub.timeManager = &make<TimeManager>("Timer");
    for (int i = 0; i < 2; ++i)
        hub.Enemies.push_back(&make<EnemyController>("Enemy"));
    // The tutorial is not assigned to the hub; being in the world is enough to hold back the timer
    // and the reminder.
    if (c.tutorial) make<TutorialManager>("Tutorial");

    hub.OnGameStart();

    EXPECT_EQ(hub.popularityOriginal, c.bonus ? 7 : 40);
    for (const auto& enemy : hub.Enemies)
        EXPECT_EQ(enemy->OnCaughtPlayer.size(), c.bonus ? 0u : 1u);
    // Unlike the enemy listeners, the timer and the reminder need both conditions to be absent.
    const bool playStarted = !c.bonus && !c.tutorial;
    EXPECT_EQ(hub.timeManager->timerStarted, playStarted);
    EXPECT_EQ(static_cast<bool>(hub.uiManager->ReminderRoutine), playStarted);
    EXPECT_EQ(hub.AdsManager.get(), services.ads);
    EXPECT_EQ(hub.FBManager.get(), services.analytics);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStart,
                         ::testing::Values(StartCase{false, false}, StartCase{false, true},
                                           StartCase{true, false}));

// A level started without the services object must still start, with both references empty and the
// zone rules off.
TEST_F(GameManagerTest, WithoutReferenceLinkerServicesStayUnset) {
    GameManager& hub = makeLevel();
    hub.OnGameStart();
    EXPECT_FALSE(hub.AdsManager);
    EXPECT_FALSE(hub.FBManager);
    EXPECT_FALSE(hub.DoesZoneHasRules());
}

TEST_F(GameManagerTest, FirstCatchEndsTheLevelAndUnsubscribesEveryEnemy) {
    GameManager& hub = makeLevel();
    EnemyController& first = make<EnemyController>("Enemy");
    EnemyController& second = make<EnemyController>("Enemy");
    hub.Enemies = {&first, &second};
    hub.OnGameStart();

    // The hub removes its listeners while this very event is being raised, so the listener list
    // has to allow removal during a raise.
    second.OnCaughtPlayer.raise();
    EXPECT_TRUE(hub.isGameOver);
    EXPECT_TRUE(first.OnCaughtPlayer.empty());
    EXPECT_TRUE(second.OnCaughtPlayer.empty());
}

TEST_F(GameManagerTest, CatchFreezesThePlayerInTheFartAnimation) {
    GameManager& hub = makeLevel();
    GameObject& screen = world.createObject("GamePlay");
    platform::CanvasGroup& touches = *screen.addComponent<platform::CanvasGroup>();
    hub.uiManager->GameplayScreen = &screen;

    GameObject& body = world.createObject("Player");
    platform::Animator& anim = *body.addComponent<platform::Animator>();
    std::vector<std::string> errors;
    // The animation parameters come from this controller, and the assertion stops the test if it
    // does not load properly.
    anim.controller = platform::AnimatorController::load("anim/Player.json", errors);
    ASSERT_TRUE(errors.empty());
    PlayerController& player = *body.addComponent<PlayerController>();
    player.anim = &anim;
    // Both states are switched on first, so that finding them off later proves the catch cleared
    // them.
    anim.setBool("poop", true);
    anim.setBool("vomit", true);
    GameObject& camera = world.createObject("Camera");
    player.cameraFollowScript = camera.addComponent<CameraFollow>();
    player.cameraFollowScript->target = &body.transform();
    hub.player = &player;

    hub.MakeAllEnemiesFollowPlayer();
    hub.DoActionAfterGettingCaught();

    EXPECT_TRUE(player.IgnoreDirtySpots);
    EXPECT_FALSE(touches.blocksRaycasts);
    EXPECT_FALSE(anim.getBool("poop"));
    EXPECT_FALSE(anim.getBool("vomit"));
    EXPECT_TRUE(anim.getBool("Action"));
    EXPECT_TRUE(anim.getBool("fart"));
    // The camera moves over time, so its position is checked only after it has had 180 steps to
    // settle, and with a small tolerance.
    step(180);
    EXPECT_NEAR(camera.transform().position().y, 13, 0.05);
    EXPECT_NEAR(camera.transform().position().z, -13, 0.05);
}

// Builds bonus levels and remembers the toilets in creation order, since the hub reorders its own
// list.
class BonusLevelTest : public GameManagerTest {
  protected:
    GameManager& makeBonusLevel(int toilets, std::vector<int> amounts) {
        GameManager& hub = makeLevel();
        hub.isBonusLevel = true;
        hub.TotalToilets = toilets;
        hub.coinsForToilets = std::move(amounts);
        for (int i = 0; i < toilets; ++i) {
            GoldenToiletHandler& toilet = make<GoldenToiletHandler>("Toilet" + std::to_string(i));
            hub.Toilets.push_back(&toilet);
            original.push_back(&toilet);
        }
        return hub;
    }

    std::vector<GoldenToiletHandler*> original;
};

// Coins are dealt by shuffling the toilets, not the amounts: after two steps toilet i of the
// reordered list holds amount i.
TEST_F(BonusLevelTest, DealsOneAmountPerToiletInAShuffledOrderAfterOneFrame) {
    std::vector<bool> seenFirst(5, false);
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        platform::Random::seed(seed);
        // makeBonusLevel appends to this list, and the toilets of the previous round went with
        // their scene.
        original.clear();
        GameManager& hub = makeBonusLevel(5, {10, 20, 30, 40, 50});
        step(1);
        EXPECT_EQ(original[0]->coinsToAdd, 0) << "dealt before the one-frame wait";
        step(1);
        std::vector<GoldenToiletHandler*> dealt;
        for (std::size_t i = 0; i < hub.Toilets.size(); ++i) {
            dealt.push_back(hub.Toilets[i].get());
            EXPECT_EQ(hub.Toilets[i]->coinsToAdd, hub.coinsForToilets[i]);
        }
        // Checks that the shuffle neither loses nor repeats a toilet.
        EXPECT_TRUE(std::is_permutation(dealt.begin(), dealt.end(), original.begin()));
        // Marks which of the created toilets came first in this round. Over 30 fixed seeds each of
        // the five must do so at least once, which a deal in creation order would fail.
        seenFirst[std::find(original.begin(), original.end(), dealt[0]) - original.begin()] = true;
        world.clearScene();
    }
    EXPECT_EQ(std::count(seenFirst.begin(), seenFirst.end(), true), 5);
}

TEST_F(BonusLevelTest, FewerAmountsThanToiletsLeavesTheRestUnpaid) {
    GameManager& hub = makeBonusLevel(3, {10, 20});
    step(2);
    int paid = 0;
    for (const auto& toilet : hub.Toilets)
        paid += toilet->coinsToAdd;
    // Which toilet goes without depends on the shuffle, so only the sum 10 + 20 + 0 is checked.
    EXPECT_EQ(paid, 30);
}

// The number of toilets in the level, and for each opening in turn whether it should bring up the
// end screen.
struct OpeningCase {
    int totalToilets;
    std::vector<bool> endScreenAfter;  // per opened toilet
};

class ToiletCount : public BonusLevelTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(ToiletCount, EveryThirdAndTheLastBringUpTheEndScreen) {
    const OpeningCase c = GetParam();
    GameManager& hub = makeBonusLevel(c.totalToilets, std::vector<int>(c.totalToilets, 5));
    GameObject& screen = world.createObject("ChestGameOver");
    screen.setActive(false);
    hub.uiManager->gameOverScreen_ChestLEvel = screen.addComponent<GameOverScreen_ChestLevel>();
    // Lets the deal finish before the first toilet is opened.
    step(2);

    for (std::size_t i = 0; i < c.endScreenAfter.size(); ++i) {
        SCOPED_TRACE("toilet " + std::to_string(i + 1));
        hub.OnBonusToiletOpened();
        EXPECT_EQ(hub.TotalToiletsOpened, static_cast<int>(i + 1));
        // The game-over flag changes with the opening itself, well before the screen appears.
        EXPECT_EQ(hub.isGameOver, c.endScreenAfter[i]);
        // Brackets the delay: the screen is still hidden after 114 steps and must be up after 126.
        step(114);
        EXPECT_FALSE(screen.activeSelf());
        step(12);
        EXPECT_EQ(screen.activeSelf(), c.endScreenAfter[i]);
        // Taking three more keys closes the screen and play goes on.
        screen.setActive(false);
        // No step runs in between, so hiding the screen has to clear the flag immediately;
        // otherwise the next opening would start from a finished game.
        EXPECT_FALSE(hub.isGameOver);
    }
}

// With seven toilets the screen comes at the third, the sixth and the seventh, the last one. With
// two, only the last rule applies.
INSTANTIATE_TEST_SUITE_P(
    Bonus, ToiletCount,
    ::testing::Values(OpeningCase{4, {false, false, true, true}}, OpeningCase{2, {false, true}},
                      OpeningCase{7, {false, false, true, false, false, true, true}}));

}  // namespace
