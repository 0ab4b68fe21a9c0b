/*
 * Drives level 1 to a catch, a win or a coin award and checks what the player would notice:
 * banners, texts and icons on the live HUD objects, sounds and haptics in the trace. Preferences
 * that matter are written before load, so the level starts with them. Time then advances until a
 * condition holds or for a fixed span, and the effects are read afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/PreferenceManager.h"
#include "enemies/EnemyController.h"
#include "hud/UIManager.h"
#include "platform/loop/time.h"
#include "platform/ui/text.h"
#include "support/level_scene.h"
#include "support/trace_file.h"

namespace {

class Feedback : public LevelScene {
  protected:
    // Matches the whole field string of a record, so field order and spelling count. It searches
    // everything traced so far and tells neither when nor how often a record came.
    bool traced(const std::string& type, const std::string& fields) const {
        const std::vector<std::string> found = trace.records(type);
        return std::find(found.begin(), found.end(), fields) != found.end();
    }
    // A member of the fixture, so each test has its own trace and cannot match another test's
    // records.
    TraceFile trace;
};

TEST_F(Feedback, TheCatchStopsTheNeighbourFacingTheCharacterWithBannerSoundAndPulse) {
    load("Level1");
    EnemyController& enemy = *gm->Enemies.at(0);
    gm->OnGameStart();
    // The chase is set directly, so the catch does not depend on a patrol happening to see the
    // character.
    enemy.SetPlayerTarget(&player->transform());
    // A negative result means the limit ran out before the condition held.
    ASSERT_GE(stepUntil([&] { return player->isCaught; }, 20), 0);
    ASSERT_TRUE(gm->uiManager->CaughtBanner);
    EXPECT_TRUE(gm->uiManager->CaughtBanner->activeSelf());
    EXPECT_TRUE(traced("sound", "\"clip\":\"caught\",\"mode\":\"once\""));
    EXPECT_TRUE(traced("haptic", "\"strength\":\"heavy\""));

    // Seconds later it still stands at its catching distance, not inside the character.
    seconds(2);
    const glm::vec3 toPlayer = player->transform().position() - enemy.transform().position();
    const float distance = glm::length(toPlayer);
    EXPECT_LE(distance, enemy.DistanceFromPlayerBeforeCatching);
    // Allows 0.15 of overshoot past the catching distance, since movement goes in whole frames.
    EXPECT_GE(distance, enemy.DistanceFromPlayerBeforeCatching - 0.15f);
    const glm::vec3 facing = enemy.transform().forward();
    // Height is dropped so that only the heading counts; a dot product above 0.99 means within
    // about 8 degrees.
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(toPlayer.x, 0, toPlayer.z)), facing), 0.99f);

    // The loss sounds when the level ends.
    seconds(3);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_TRUE(traced("sound", "\"clip\":\"lose\",\"mode\":\"once\""));
}

TEST_F(Feedback, LessMotionShowsTheBannerWithoutShakingIt) {
    PreferenceManager::ReducedMotion(1);
    load("Level1");
    // Shown directly, without a catch, so only the banner's own motion could change its scale.
    gm->uiManager->ShowCaughtBanner();
    const glm::vec3 before = gm->uiManager->CaughtBanner->transform().localScale();
    step(10);
    // Exact equality is meant: even a slight shake would alter the scale.
    EXPECT_EQ(gm->uiManager->CaughtBanner->transform().localScale(), before);
}

TEST_F(Feedback, TheWinSoundsAndPulses) {
    load("Level1");
    walk({0, 1}, kFrame);
    ASSERT_GE(stepUntil([&] { return gm->isGameOver; }, 30), 0);
    EXPECT_TRUE(traced("sound", "\"clip\":\"win\",\"mode\":\"once\""));
    EXPECT_TRUE(traced("haptic", "\"strength\":\"medium\""));
    // The win has already ended the level here, so a loss sound played along with it would be in
    // the trace.
    EXPECT_FALSE(traced("sound", "\"clip\":\"lose\",\"mode\":\"once\""));
    // Confetti goes up over the character.
    platform::GameObject* confetti = platform::World::current().findObject("WinConfetti(Clone)");
    ASSERT_NE(confetti, nullptr);
    EXPECT_LT(glm::distance(confetti->transform().position(), player->transform().position()), 3);
}

TEST_F(Feedback, TheCoinCounterShowsTheStoredBalanceAndPopsWhatIsAdded) {
    PreferenceManager::TotalCoins(1234);
    load("Level1");
    UIManager& hud = *gm->uiManager;
    EXPECT_EQ(hud.CollectedCoins->text, "1234");

    hud.UpdateCoins(30);
    EXPECT_TRUE(traced("sound", "\"clip\":\"coin\",\"mode\":\"once\""));
    ASSERT_TRUE(hud.CoinsAddedText);
    EXPECT_TRUE(hud.CoinsAddedText->gameObject().activeSelf());
    EXPECT_EQ(hud.CoinsAddedText->text, "+30");
    // By now the counter must have reached the sum, 1234 + 30 = 1264, while the pop itself may
    // still be showing.
    seconds(0.6f);
    EXPECT_EQ(hud.CollectedCoins->text, "1264");
    // The pop grows, shakes and goes away by itself.
    seconds(3);
    EXPECT_FALSE(hud.CoinsAddedText->gameObject().activeSelf());
}

TEST_F(Feedback, TheActionButtonShowsTheActionStillToDo) {
    load("Level1");
    UIManager& hud = *gm->uiManager;
    ASSERT_TRUE(hud.ActionButtonIcon);
    EXPECT_EQ(hud.ActionButtonIcon->sprite, player->playerActions[0].ActionIcon);
    walk({0, 1}, kFrame);
    ASSERT_GE(stepUntil([&] { return player->playerActions[0].ActionCompleted; }, 10), 0);
    // Leaves the HUD two frames to pick up the completed action before the icon is compared with
    // that of the second one.
    step(2);
    EXPECT_EQ(hud.ActionButtonIcon->sprite, player->playerActions[1].ActionIcon);
}

}  // namespace
