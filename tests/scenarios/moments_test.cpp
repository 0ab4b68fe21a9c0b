#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bot/LevelBot.h"
#include "core/PreferenceManager.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyFieldOfView.h"
#include "hud/UIManager.h"
#include "platform/anim/animator.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/ActionsEffects.h"
#include "player/DirtySpotController.h"
#include "player/GoldenToiletHandler.h"
#include "player/PlayerAction.h"
#include "support/level_scene.h"
#include "support/trace_file.h"

namespace {

const glm::vec4 kRed(1, 0, 0, 1), kWhite(1);

// What a player sees and hears at each moment of a shipped level, read from the scene's own
// objects and the sounds the run traces.
class Moments : public LevelScene {
  protected:
    // Starts of a clip: "once" layered over the effects source, "play" replacing its clip.
    int played(const std::string& clip, const std::string& mode = "once") const {
        const std::vector<std::string> sounds = trace.records("sound");
        return static_cast<int>(std::count(sounds.begin(), sounds.end(),
                                           "\"clip\":\"" + clip + "\",\"mode\":\"" + mode + "\""));
    }
    // The cone shows the material of the state it is in.
    static bool coneShows(const EnemyController& enemy, std::size_t index) {
        return enemy.fovMeshRend->material.colour == enemy.fovMaterials.at(index).colour;
    }
    void startActing() {
        walk({0, 1}, kFrame);
        ASSERT_GE(stepUntil([&] { return gm->doingAction; }, 3), 0);
    }

    TraceFile trace;
};

// Seen while acting, then caught: markers, cone, sounds, the popularity number and the
// character, each at its moment; the neighbour's own voice, male or female.
class SeenThenCaught : public Moments, public ::testing::WithParamInterface<bool> {};

TEST_P(SeenThenCaught, EachMomentShowsAndSoundsItself) {
    load("Level1");
    gm->OnGameStart();
    EnemyController& neighbour = *gm->Enemies.at(0);
    neighbour.isMale = GetParam();
    const std::string voice = GetParam() ? "male" : "female";
    // Still acting when caught, and a burp: the fart pose then comes from the catch alone.
    player->playerActions[0].TotalActionTime = 30;
    player->playerActions[0].type = ACTION_TYPE::BURP;
    step(60);  // the count-up to the starting popularity
    ASSERT_EQ(gm->uiManager->PopularityValueText->colour, kWhite);
    ASSERT_TRUE(coneShows(neighbour, 0));
    EXPECT_FALSE(neighbour.yellowAlert->activeSelf());
    EXPECT_FALSE(neighbour.redAlert->activeSelf());

    ASSERT_NO_FATAL_FAILURE(startActing());
    // What its cone does on seeing the character act.
    neighbour.SetPlayerTarget(&player->transform());
    step();
    {
        SCOPED_TRACE("seen");
        EXPECT_TRUE(neighbour.redAlert->activeSelf());
        EXPECT_FALSE(neighbour.yellowAlert->activeSelf());
        EXPECT_TRUE(coneShows(neighbour, 2));
        EXPECT_TRUE(neighbour.enemyAnimator->getBool("Record"));
        EXPECT_EQ(played(voice + "_alert"), 1);
        EXPECT_EQ(played("negative", "play"), 0) << "half a second later";
    }
    seconds(0.5f);
    EXPECT_EQ(played("negative", "play"), 1);
    // Coming closer, its cone has the acting character in view and drains popularity.
    ASSERT_GE(stepUntil([&] { return gm->popularity < gm->popularityOriginal; }, 4), 0);
    EXPECT_EQ(gm->uiManager->PopularityValueText->colour, kRed) << "the number flashes";

    ASSERT_GE(stepUntil([&] { return gm->CalledGameOver; }, 5), 0);
    step();
    {
        SCOPED_TRACE("caught");
        platform::Animator& character = *player->anim;
        EXPECT_TRUE(character.getBool("Action"));
        EXPECT_TRUE(character.getBool("fart"));
        EXPECT_FALSE(character.getBool("poop"));
        EXPECT_FALSE(character.getBool("vomit"));
        EXPECT_TRUE(player->IgnoreDirtySpots);
        auto* touches = gm->uiManager->GameplayScreen->getComponent<platform::CanvasGroup>();
        ASSERT_NE(touches, nullptr);
        EXPECT_FALSE(touches->blocksRaycasts) << "the controls take no more touches";
        EXPECT_EQ(played(voice + "_laugh"), 1);
        EXPECT_TRUE(neighbour.redAlert->activeSelf());
        EXPECT_TRUE(coneShows(neighbour, 2));
        EXPECT_FALSE(neighbour.enemyAnimator->getBool("Walk")) << "it stops at the character";
        EXPECT_TRUE(neighbour.enemyAnimator->getBool("Record"));
    }
    seconds(0.9f);
    EXPECT_GT(gm->popularity, 0);
    seconds(0.15f);
    EXPECT_EQ(gm->popularity, 0) << "a second after the catch";
    EXPECT_EQ(gm->uiManager->PopularityValueText->colour, kRed);
    seconds(0.55f);
    EXPECT_EQ(gm->uiManager->PopularityValueText->text, "0") << "counted down";
    EXPECT_EQ(played(voice + "_laugh"), 1) << "the laugh plays once";
    EXPECT_EQ(played(voice + "_alert"), 1) << "the alert plays once";
}

INSTANTIATE_TEST_SUITE_P(Voices, SeenThenCaught, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Male" : "Female"; });

// Heading for where the character was heard acting: the yellow marker, the suspicious cone
// and the shame panel sliding in.
TEST_F(Moments, Investigating) {
    load("Level1");
    EnemyController& neighbour = *gm->Enemies.at(0);
    step(30);
    neighbour.playerObjectInRange = player;
    neighbour.RunToPlayerPosition();
    step();
    EXPECT_TRUE(neighbour.yellowAlert->activeSelf());
    EXPECT_FALSE(neighbour.redAlert->activeSelf());
    EXPECT_TRUE(coneShows(neighbour, 1));
    EXPECT_FALSE(neighbour.enemyAnimator->getBool("Record"));
    EXPECT_TRUE(neighbour.enemyAnimator->getBool("Walk"));
    EXPECT_TRUE(gm->uiManager->AnimatingShamePanel);
    seconds(0.3f);
    EXPECT_EQ(gm->uiManager->ShamePanel->anchoredPosition().x, 0) << "slid in from the side";
}

// Seen, then out of sight before being caught: the chase is called off and everything shown
// for it goes back.
TEST_F(Moments, SeenThenLost) {
    load("Level1");
    gm->OnGameStart();
    EnemyController& neighbour = *gm->Enemies.at(0);
    player->playerActions[0].TotalActionTime = 30;
    step(60);
    ASSERT_NO_FATAL_FAILURE(startActing());
    neighbour.SetPlayerTarget(&player->transform());
    // Two drains flash the number red and back to white; the search that finds the character
    // gone drains (red) once more, and then the number turns white.
    const int twoDrains = gm->popularityOriginal - 2 * gm->decreaseInPopularity;
    ASSERT_GE(stepUntil([&] { return gm->popularity <= twoDrains; }, 4), 0);
    ASSERT_TRUE(neighbour.redAlert->activeSelf());
    ASSERT_EQ(gm->uiManager->PopularityValueText->colour, kWhite);

    player->gameObject().setActive(false);  // nowhere a cone can find it
    ASSERT_GE(stepUntil([&] { return !neighbour.PlayerToCatch; }, 1), 0);
    step();
    EXPECT_EQ(gm->uiManager->PopularityValueText->colour, kWhite);
    EXPECT_TRUE(coneShows(neighbour, 0));
    EXPECT_FALSE(neighbour.redAlert->activeSelf());
    EXPECT_FALSE(neighbour.yellowAlert->activeSelf());
    EXPECT_FALSE(neighbour.enemyAnimator->getBool("Record"));
    EXPECT_FALSE(gm->CalledGameOver);
}

// Key: the golden circle's key floats above the character and is taken two seconds later,
// with its sound and the key icon on the HUD.
TEST_F(Moments, TheGoldenCircleKeyIsTakenWithItsSoundAndIcon) {
    load("Level2");
    for (const auto& enemy : gm->Enemies)
        enemy->Active = false;
    seconds(5);  // the opening camera flight to the circle and back
    DirtySpotController* circle = nullptr;
    for (DirtySpotController* spot : world.findComponents<DirtySpotController>())
        if (spot->isGoldenCircle) circle = spot;
    ASSERT_NE(circle, nullptr);
    player->transform().position(circle->transform().position() - glm::vec3(0, 0, 0.3f));
    walk({0, 1}, 0.1f);
    ASSERT_FALSE(gm->uiManager->activeKeySprite->activeSelf());
    ASSERT_GE(stepUntil([&] { return GameManager::keysCollected() == 1; }, 12), 0);
    step();
    EXPECT_EQ(played("key_collected"), 1);
    EXPECT_TRUE(gm->uiManager->activeKeySprite->activeSelf());
    EXPECT_TRUE(gm->uiManager->KeyAlreadyCollected);
    seconds(3);
    EXPECT_EQ(played("key_collected"), 1) << "taken once";
    EXPECT_EQ(GameManager::keysCollected(), 1);
}

// Acting on a spot of its own action, then completing it: the animator, the sound ring, the
// spot's circle and particles, the sounds and pulses, the fart's cloud under its holder.
TEST_F(Moments, ActionStartThenDone) {
    load("Level1");
    ASSERT_NO_FATAL_FAILURE(startActing());
    step();
    DirtySpotController& spot = *player->currentSpot;
    const platform::Ref<DirtySpotController> spotLeft(&spot);
    PlayerAction& action = *player->currentAction1;
    ASSERT_EQ(action.type, ACTION_TYPE::FART);
    platform::Animator& character = *player->anim;
    {
        SCOPED_TRACE("start");
        EXPECT_TRUE(character.getBool("Action"));
        EXPECT_TRUE(character.getBool("fart"));
        EXPECT_FALSE(character.getBool("vomit"));
        EXPECT_FALSE(character.getBool("poop"));
        EXPECT_FALSE(character.getBool("burp"));
        EXPECT_TRUE(player->soundRadius->activeSelf());
        EXPECT_EQ(glm::vec3(spot.circle->colour), glm::vec3(1, 235.0f / 255, 4.0f / 255))
            << "yellow: the spot's own action";
        EXPECT_FALSE(spot.dirtyParticles->activeSelf());
        EXPECT_TRUE(spot.actionImage->gameObject().activeSelf());
        EXPECT_EQ(played("action_done"), 0);
    }
    // The fart animation's event: its sound and its cloud under the holder.
    seconds(0.5f);
    EXPECT_EQ(played("fart", "play") + played("fart_2", "play") + played("fart_3", "play"), 1);
    ActionsEffects& effects = *player->gameObject().getComponent<ActionsEffects>();
    EXPECT_FALSE(effects.fart_Holder->children().empty()) << "the cloud under its holder";
    const std::size_t pulsesBefore = trace.records("haptic").size();
    ASSERT_GE(stepUntil([&] { return action.ActionCompleted; }, 5), 0);
    EXPECT_GT(trace.records("haptic").size(), pulsesBefore + 60) << "a light pulse every frame";
    step();
    {
        SCOPED_TRACE("done");
        EXPECT_EQ(played("action_done"), 1);
        EXPECT_TRUE(spot.isFull);
        EXPECT_TRUE(spot.dirtyParticles->activeSelf());
        EXPECT_FALSE(spot.actionImage->gameObject().activeSelf());
        EXPECT_EQ(glm::vec4(spot.circle->colour), glm::vec4(1, 0, 0, 0.2f));
        EXPECT_FALSE(character.getBool("Action"));
        EXPECT_FALSE(character.getBool("fart"));
        EXPECT_FALSE(player->soundRadius->activeSelf());
        EXPECT_FALSE(gm->doingAction);
        const std::vector<std::string> pulses = trace.records("haptic");
        EXPECT_NE(std::find(pulses.begin(), pulses.end(), "\"strength\":\"medium\""), pulses.end());
    }
    seconds(0.3f);
    EXPECT_FALSE(spotLeft) << "the full spot goes a quarter second later";
}

// Toilet and key moments of the bonus scene: each opening costs a key, and the key icons drop
// with it; the toilet pays its coins.
TEST_F(Moments, EachOpenedToiletDropsAKeyIconAndPays) {
    GameManager::keysCollected(3);
    load("Keys+Chest_Scene");
    const auto shownIcons = [&] {
        int shown = 0;
        for (const auto& key : gm->uiManager->keyImages)
            shown += key && key->activeSelf() ? 1 : 0;
        return shown;
    };
    seconds(0.5f);
    ASSERT_EQ(shownIcons(), 3);
    LevelBot bot(LevelBot::Mode::Win);
    for (int opened = 1; opened <= 2; ++opened) {
        SCOPED_TRACE(opened);
        const int coins = PreferenceManager::TotalCoins();
        ASSERT_GE(stepUntil(
                      [&] {
                          bot.beforeFrame();
                          return gm->TotalToiletsOpened == opened;
                      },
                      30),
                  0);
        EXPECT_EQ(GameManager::keysCollected(), 3 - opened);
        EXPECT_EQ(shownIcons(), 3 - opened);
        EXPECT_GT(PreferenceManager::TotalCoins(), coins);
        step(30);
        for (GoldenToiletHandler* toilet : world.findComponents<GoldenToiletHandler>())
            EXPECT_EQ(toilet->toiletAnimator->isInState("Open"), toilet->isOpened)
                << toilet->gameObject().name;
    }
}

}  // namespace
