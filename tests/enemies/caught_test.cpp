/*
 * Drives enemies frame by frame and checks how a chase turns into the caught sequence, and what
 * the hub, the enemies and the character do from then on. A typical test places the player, builds
 * an enemy, calls startActing so that there is an action to see, and uses stepUntil to reach a
 * state before looking at it. The player has to be placed before startActing, which pushes the
 * joystick and waits for the action.
 */
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "platform/anim/animator.h"

namespace {

// How a chase ends in the caught sequence, and what being caught does to the enemies and the
// character.
class Caught : public EnemyTest {
  protected:
    // A still watcher at z = 6 looking down -z at a player acting at z = 2.5, out of reach.
    EnemyController& stillWatcher() {
        // Both speeds are 0 and the gap to the player is 3.5, so the enemy cannot close in and
        // only popularity can start the sequence. The half turn below is needed because a prefab
        // enemy faces +z.
        EnemyController& enemy = makeEnemy({0, 0, 6}, {0, 0, 0.1f}, 0, 0);
        enemy.transform().eulerAngles({0, 180, 0});
        return enemy;
    }

    // Tests the condition before each step, so one that already holds costs no frame, and once
    // more at the end, so one met by the last step counts. The limit turns a state never reached
    // into a failed assertion instead of a hang.
    template <class Condition>
    bool stepUntil(Condition done, int limit) {
        for (int i = 0; i < limit && !done(); ++i)
            step();
        return done();
    }
};

TEST_F(Caught, PopularityDrainedToZeroStartsTheCaughtSequenceAndEndsDrainsAndCallOffs) {
    hub->popularity = 10;
    PlayerController& player = placePlayer({0, 0, 2.5f});
    EnemyController& enemy = stillWatcher();
    startActing();

    // From 10, two searches at 5 each reach 0; the limit allows four.
    ASSERT_TRUE(stepUntil([&] { return hub->CalledGameOver; }, 4 * kSearchFrames));
    EXPECT_EQ(hub->popularity, 0);
    EXPECT_TRUE(player.isCaught);
    EXPECT_GT(glm::distance(enemy.transform().position(), player.transform().position()),
              enemy.DistanceFromPlayerBeforeCatching);

    // Later searches neither drain nor call the chase off, even with nobody left in view.
    hub->popularity = 50;
    player.gameObject().setActive(false);
    // Three searches would take 15 from the 50 if drains were still running.
    step(3 * kSearchFrames);
    EXPECT_EQ(hub->popularity, 50);
    EXPECT_TRUE(chasing(enemy));
    EXPECT_FALSE(enemy.returnToPath);
}

TEST_F(Caught, AChaseStartedAtPopularityZeroStartsTheCaughtSequenceInItsFirstFrame) {
    hub->popularity = 0;
    PlayerController& player = placePlayer({0, 0, 2.5f});
    EnemyController& enemy = stillWatcher();
    startActing();

    ASSERT_TRUE(stepUntil([&] { return chasing(enemy); }, 2 * kSearchFrames));
    step();
    EXPECT_TRUE(hub->CalledGameOver);
    EXPECT_GT(glm::distance(enemy.transform().position(), player.transform().position()),
              enemy.DistanceFromPlayerBeforeCatching);
}

TEST_F(Caught, AChaseCalledOffKeepsTheAlertSoTheNextChasePlaysNoAlertSound) {
    PlayerController& player = placePlayer({0, 0, 2.5f});
    EnemyController& enemy = stillWatcher();
    startActing();
    ASSERT_TRUE(stepUntil([&] { return chasing(enemy); }, 2 * kSearchFrames));

    player.gameObject().setActive(false);
    ASSERT_TRUE(stepUntil([&] { return !chasing(enemy); }, 2 * kSearchFrames));
    EXPECT_TRUE(enemy.isAlerted);

    player.gameObject().setActive(true);
    ASSERT_TRUE(stepUntil([&] { return chasing(enemy); }, 3 * kSearchFrames));
    // Sixty frames hold five searches, time enough for a second alert sound to show in the counts.
    step(60);
    EXPECT_EQ(played("male_alert"), 1);
    EXPECT_EQ(played("negative"), 1);
}

TEST_F(Caught, AnInactiveEnemyTakesTheEndChaseButStandsStillWithItsConeHidden) {
    PlayerController& player = placePlayer({0, 0, 2.5f});
    EnemyController& idle = makeEnemy({6, 0, 6}, {0, 0, 2}, 1, 3);
    idle.Active = false;
    step();
    // Taken after a step with Active already false; the chasing speed of 3 would otherwise carry
    // the enemy off this spot.
    const glm::vec3 where = idle.transform().position();

    hub->MakeAllEnemiesFollowPlayer();
    step(60);
    EXPECT_EQ(idle.PlayerToCatch.get(), &player.transform());
    EXPECT_TRUE(idle.redAlert->activeSelf());
    EXPECT_EQ(idle.fovMeshRend->material, idle.fovMaterials[2]);
    EXPECT_FALSE(idle.EnemySight->gameObject().activeSelf());
    EXPECT_EQ(idle.transform().position(), where);
}

TEST_F(Caught, WalkingBackToThePathAnimatesAtTheReturnSpeed) {
    PlayerController& player = placePlayer({0, 0, 2.5f});
    EnemyController& enemy = makeEnemy({0, 0, 6}, {3, 0, 0}, 1, 3);
    enemy.transform().eulerAngles({0, 180, 0});
    // The walk, chase and return speeds are 1, 3 and 0.7, so the WalkSpeed value tells which one
    // is in force.
    enemy.ReturningToPathSpeed = 0.7f;
    startActing();
    ASSERT_TRUE(stepUntil([&] { return chasing(enemy); }, 2 * kSearchFrames));
    // Held off the path, as a chase would have left it.
    enemy.navMeshAgent->Warp({-1, 0, 4});
    step();
    EXPECT_EQ(enemy.enemyAnimator->getFloat("WalkSpeed"), 3);

    player.gameObject().setActive(false);
    ASSERT_TRUE(stepUntil([&] { return enemy.returnToPath; }, 2 * kSearchFrames));
    step();
    ASSERT_TRUE(enemy.returnToPath);
    EXPECT_TRUE(enemy.enemyAnimator->getBool("Walk"));
    EXPECT_FLOAT_EQ(enemy.enemyAnimator->getFloat("WalkSpeed"), 0.7f);
}

TEST_F(Caught, TheCaughtCharacterIgnoresTheJoystick) {
    PlayerController& player = placePlayer({0, 0, 0});
    startActing();
    // Set by hand, with no enemy in the level, so the flag alone has to block the input.
    player.isCaught = true;
    const glm::vec3 where = player.transform().position();
    push({1, 0}, 30);
    EXPECT_EQ(player.transform().position(), where);
    EXPECT_TRUE(hub->doingAction) << "input does not stop the action either";
    EXPECT_FALSE(player.anim->getBool("Walk"));
}

}  // namespace
