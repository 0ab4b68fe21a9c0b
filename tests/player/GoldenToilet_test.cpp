/*
 * Checks how keys are collected and spent on golden toilets, first with single prefabs in the
 * fixture's level, then in the shipped bonus scene. A key raises the count held by GameManager,
 * and a toilet that the player enters takes one key, pays its coins into the stored total and
 * raises the count of opened toilets. In the scene the third opening uses up the keys and ends the
 * game, the end screen follows after a delay, and its button deals three new keys for the last
 * toilet. Counts and coins are static or stored, so tests set their starting values before they
 * act.
 */
#include "player/GoldenToiletHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PreferenceManager.h"
#include "hud/GameOverScreen_ChestLevel.h"
#include "hud/UIManager.h"
#include "level_fixture.h"
#include "platform/anim/animator.h"
#include "platform/scene/scene_manager.h"
#include "player/CollectableKey.h"
#include "support/started_alone.h"

using platform::GameObject;
using platform::Input;

namespace {

class KeysAndToilets : public LevelTest {
  protected:
    // The character is made and run for one frame before the tests place anything, so keys and
    // toilets meet a player that has already started.
    KeysAndToilets() {
        player = &makePlayer({action(ACTION_TYPE::FART, 3)});
        step(1);
    }

    GameObject& placeToilet(glm::vec3 at, int coins) {
        GameObject* toilet =
            platform::instantiate(load("prefabs/GoldenToilet.json"), at, glm::quat(1, 0, 0, 0));
        // The coins are set on the fresh instance before the next step, in place of the value the
        // prefab carries.
        toilet->getComponent<GoldenToiletHandler>()->coinsToAdd = coins;
        return *toilet;
    }

    PlayerController* player = nullptr;
};

TEST_F(KeysAndToilets, GoldenCircleKeyIsCollectedOnceTwoSecondsAfterItAppears) {
    GameObject* key = platform::instantiate(load("prefabs/Key.json"),
                                            player->transform().position(), glm::quat(1, 0, 0, 0));
    ASSERT_NE(key->getComponent<CollectableKey>(), nullptr);
    key->transform().setParent(&player->transform());
    key->transform().localPosition(glm::vec3(0, 3, 0));

    // The key already sits within reach of its parent, so only the delay can hold it back. After
    // 114 frames it must still be there, and after 126 frames, or 2.1 s, it must be gone.
    step(114);  // 1.9 s inside the character
    EXPECT_TRUE(key->activeSelf());
    EXPECT_EQ(GameManager::keysCollected(), 0);
    step(12);
    EXPECT_FALSE(key->activeSelf());
    EXPECT_EQ(GameManager::keysCollected(), 1);
    step(120);
    EXPECT_EQ(GameManager::keysCollected(), 1) << "a taken key counts once";
}

TEST_F(KeysAndToilets, PlacedKeyWithoutTheFlagIsTakenAtOnce) {
    GameObject* key =
        platform::instantiate(load("prefabs/Key.json"), glm::vec3(0, 3, 0), glm::quat(1, 0, 0, 0));
    // Clearing the flag removes the delay, and the capsule is enabled by hand on the next line so
    // that the key can be touched from the first frames.
    key->getComponent<CollectableKey>()->isGoldenCircleKey = false;
    key->getComponent<platform::CapsuleCollider>()->enabled(true);
    step(3);
    EXPECT_FALSE(key->activeSelf());
    EXPECT_EQ(GameManager::keysCollected(), 1);
    // A golden burst stays where the key was, then clears itself away.
    GameObject* burst = world.findObject("KeyCollectedEffect(Clone)");
    ASSERT_NE(burst, nullptr);
    EXPECT_NEAR(glm::distance(burst->transform().position(), glm::vec3(0, 3, 0)), 0, 0.5f);
    step(120);
    EXPECT_EQ(world.findObject("KeyCollectedEffect(Clone)"), nullptr);
}

TEST_F(KeysAndToilets, KeyWithoutCapsuleIsReported) {
    GameObject& key = world.createObject("Key");
    // The component is added to a bare object, so no prefab supplies a collider. The 125 frames
    // below pass the two-second mark at which a flagged key becomes collectable.
    auto* collectable = key.addComponent<CollectableKey>();
    collectable->isGoldenCircleKey = true;
    testing::internal::CaptureStderr();
    step(125);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("capsule"), std::string::npos);
}

// Keys held on arrival, and whether that is enough to open the toilet.
struct ToiletCase {
    int keys;
    bool opens;
};

class ToiletEntry : public KeysAndToilets, public ::testing::WithParamInterface<ToiletCase> {};

TEST_P(ToiletEntry, OpensOnceTakingOneKeyAndPayingItsCoins) {
    GameManager::keysCollected(GetParam().keys);
    // A starting total other than zero shows that the coins are added to it: 10 + 150 = 160. A
    // toilet that stays closed leaves the 10 as they were.
    PreferenceManager::TotalCoins(10);
    hub->TotalToilets = 4;
    hub->uiManager = world.createObject("HUD").addComponent<UIManager>();
    GameObject& toilet = placeToilet({0, 0, 1.8f}, 150);
    auto& handler = *toilet.getComponent<GoldenToiletHandler>();

    push({0, 1}, 30);
    step(30);
    EXPECT_EQ(handler.isOpened, GetParam().opens);
    // Three keys become two and one becomes zero, while an attempt with no key must leave the
    // count at zero and not take it below.
    EXPECT_EQ(GameManager::keysCollected(), GetParam().opens ? GetParam().keys - 1 : 0);
    EXPECT_EQ(PreferenceManager::TotalCoins(), GetParam().opens ? 160 : 10);
    EXPECT_EQ(hub->TotalToiletsOpened, GetParam().opens ? 1 : 0);
    EXPECT_EQ(toilet.getComponent<platform::Animator>()->currentStateName(),
              GetParam().opens ? "Open" : "Closed");

    // Walking out and back in again changes nothing more.
    push({0, -1}, 40);
    // Coming back in could trigger the toilet a second time. In the three-key case two keys are
    // still left, so only its opened state prevents another payment.
    push({0, 1}, 40);
    step(10);
    EXPECT_EQ(hub->TotalToiletsOpened, GetParam().opens ? 1 : 0);
    EXPECT_EQ(PreferenceManager::TotalCoins(), GetParam().opens ? 160 : 10);
}

INSTANTIATE_TEST_SUITE_P(Keys, ToiletEntry,
                         ::testing::Values(ToiletCase{3, true}, ToiletCase{1, true},
                                           ToiletCase{0, false}));

TEST_F(KeysAndToilets, ToiletIgnoresWhatIsNotThePlayer) {
    // Keys are at hand, so a toilet that stays closed has turned the crate away for what it is and
    // not for want of a key.
    GameManager::keysCollected(3);
    GameObject& toilet = placeToilet({6, 0, 0}, 50);
    // The crate gets its position and collider before it is activated, so it enters the world
    // already overlapping the toilet.
    GameObject& crate = world.createUnconstructed("Crate");
    crate.transform().position({6, 0.5f, 0});
    crate.addComponent<platform::BoxCollider>();
    world.activate(crate);
    step(5);
    EXPECT_FALSE(toilet.getComponent<GoldenToiletHandler>()->isOpened);
    EXPECT_EQ(GameManager::keysCollected(), 3);
}

// The shipped bonus scene, entered with three keys and walked through with the joystick.
class BonusScene : public EngineTest {
  protected:
    BonusScene() {
        // Stored preferences outlive a single test, so they are cleared before and after, and the
        // joystick is centred in both places for the same reason.
        platform::Prefs::deleteAll();
        Input::joystickAxes({0, 0});
        std::string error;
        // A constructor cannot use the ASSERT macros, so a build list that fails to load is
        // reported with EXPECT.
        EXPECT_TRUE(platform::SceneManager::loadBuildList(error)) << error;
    }
    ~BonusScene() override {
        Input::joystickAxes({0, 0});
        platform::Prefs::deleteAll();
    }

    // Steers the character straight at the toilet until it opens; false after 5 s.
    bool walkInto(GoldenToiletHandler& toilet) {
        PlayerController& player = *gm->player;
        for (int frame = 0; frame < 300 && !toilet.isOpened; ++frame) {
            glm::vec3 to = toilet.transform().position() - player.transform().position();
            // The height difference is dropped, so the stick gets a full-length direction along
            // the ground. Standing exactly on the toilet gives a zero vector, which must not be
            // normalized because that would divide by zero.
            to.y = 0;
            const glm::vec3 dir = glm::length(to) > 0 ? glm::normalize(to) : glm::vec3(0);
            Input::joystickAxes({dir.x, dir.z});
            step();
        }
        Input::joystickAxes({0, 0});
        return toilet.isOpened;
    }

    GameManager* gm = nullptr;
};

TEST_F(BonusScene, ThirdToiletBringsUpTheEndScreenAndFreshKeysOpenTheLast) {
    // The keys are set before the scene loads, so the level starts with them already counted.
    GameManager::keysCollected(3);
    testing::internal::CaptureStderr();
    std::vector<std::string> errors;
    ASSERT_TRUE(platform::SceneManager::loadNow("Keys+Chest_Scene", errors))
        << testing::PrintToString(errors);
    step(10);
    EXPECT_EQ(withoutStartedAloneNote(testing::internal::GetCapturedStderr()), "");
    gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->Toilets.size(), 4u);
    std::vector<int> dealt;
    for (const auto& toilet : gm->Toilets)
        dealt.push_back(toilet->coinsToAdd);
    // The amounts are sorted because the test only fixes which four are dealt, not which toilet
    // gets which. The payments below are therefore read from the toilets themselves.
    std::sort(dealt.begin(), dealt.end());
    EXPECT_EQ(dealt, std::vector<int>({50, 100, 150, 250}));
    UIManager& hud = *gm->uiManager;
    ASSERT_TRUE(hud.gameOverScreen_ChestLEvel);
    GameObject& screen = hud.gameOverScreen_ChestLEvel->gameObject();
    EXPECT_FALSE(screen.activeSelf());

    int paid = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(walkInto(*gm->Toilets[i])) << "toilet " << i;
        // Its coins and sparkle burst out as the lid opens.
        ASSERT_TRUE(gm->Toilets[i]->openEffect);
        EXPECT_TRUE(gm->Toilets[i]->openEffect->activeSelf());
        // The next toilet must still be quiet. The index stays valid because i reaches 2 at most
        // and the scene has four toilets.
        EXPECT_FALSE(gm->Toilets[i + 1]->openEffect->activeSelf());
        paid += gm->Toilets[i]->coinsToAdd;
        // The wait shows that the first two openings bring up no end screen. It is skipped after
        // the third, whose screen is due within the 125 frames stepped below, so the check that
        // follows sees it still hidden.
        if (i < 2) step(150);
        EXPECT_EQ(screen.activeSelf(), false) << "toilet " << i;
    }
    EXPECT_EQ(GameManager::keysCollected(), 0);
    EXPECT_EQ(PreferenceManager::TotalCoins(), paid);
    EXPECT_TRUE(gm->isGameOver);
    step(125);
    ASSERT_TRUE(screen.activeSelf());
    auto& end = *screen.getComponent<GameOverScreen_ChestLevel>();
    EXPECT_EQ(end.CollectedCoins->text, std::to_string(paid));
    ASSERT_TRUE(end.RV_Button);
    EXPECT_TRUE(end.RV_Button->activeSelf()) << "one toilet is still closed";

    // The button hides the screen, lifts the game-over state and gives three keys, without which
    // the walk to the fourth toilet could not succeed.
    end.OnRVPressed();
    step(2);
    EXPECT_FALSE(screen.activeSelf());
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_EQ(GameManager::keysCollected(), 3);
    ASSERT_TRUE(walkInto(*gm->Toilets[3]));
    EXPECT_EQ(GameManager::keysCollected(), 2);
    step(125);
    EXPECT_TRUE(screen.activeSelf()) << "the last toilet ends the level too";
    // All four toilets are now open, so there is nothing left to offer more keys for.
    EXPECT_FALSE(end.RV_Button->activeSelf());
}

}  // namespace
