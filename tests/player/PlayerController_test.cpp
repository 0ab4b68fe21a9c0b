/*
 * Steps a character through frames of fixed length and checks what standing still, joystick input
 * and the spots in reach do to its actions. The hub's doingAction flag tells the tests whether an
 * action is running, and the action's own fill and time fields tell how far it has come. Spots
 * reach the player through trigger contacts after a few steps, or are written straight into its
 * list where their order matters. The parameterised tests pair an input, such as a cooldown, rule
 * or deflection, with the result worked out for it.
 */
#include "player/PlayerController.h"

#include <gtest/gtest.h>

#include "level_fixture.h"
#include "platform/anim/animator.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/loop/time.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/image.h"
#include "services/AdsManager.h"
#include "services/FBManager.h"

using platform::GameObject;

namespace {

// The game time of one step, used to turn counted frames into seconds: 240 frames are 4 s.
constexpr float kFrame = 1.0f / 60.0f;

class PlayerTest : public LevelTest {
  protected:
    bool acting() const { return hub->doingAction; }
    bool animBool(PlayerController& player, const char* name) { return player.anim->getBool(name); }
    // Still frames, at most limit, until the hub reports an action.
    int framesUntilActing(int limit) {
        // Counts from 1 because the step comes before the check, so the frame in which the action
        // starts is included. The -1 of a timeout lies outside the tolerance of each comparison
        // made with the result.
        for (int frames = 1; frames <= limit; ++frames) {
            step();
            if (acting()) return frames;
        }
        return -1;
    }
    // Seconds of game time until the first action is completed, at most limit.
    float secondsUntilCompleted(PlayerController& player, float limit) {
        int frames = 0;
        // Gives no sign of a timeout: it then returns about limit, so a caller must pass a limit
        // well away from the time it expects, as 6 is from 4.
        while (!player.playerActions[0].ActionCompleted && frames * kFrame < limit) {
            step();
            ++frames;
        }
        return frames * kFrame;
    }
};

// A cooldown of 0 leaves no wait to hide behind, so only the missing first move can hold the
// action back for these 90 frames.
TEST_F(PlayerTest, StandingStillBeforeTheFirstMoveNeverActs) {
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 4)}, 0);
    step(90);
    EXPECT_FALSE(acting());
    EXPECT_FALSE(animBool(player, "LookAround"));
    EXPECT_EQ(countObjects("DirtySpot(Clone)"), 0);
}

struct CooldownCase {
    float cooldown;
    // The cooldown in frames: 0.5 s is 30. A cooldown of 0 still takes one still frame.
    int stillFrames;  // until the action starts
};

class Cooldown : public PlayerTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(Cooldown, StillnessAfterMovingStartsTheActionOnASpotMadeUnderfoot) {
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 4)}, GetParam().cooldown);
    step(2);
    // A single frame of input is enough to arm the idle timer; the frames stepped after it are
    // still ones.
    push({1, 0}, 1);
    EXPECT_FALSE(acting()) << "the moving frame itself never acts";

    // Looks in halfway through the wait, after 15 of 30 or 30 of 60 frames. A wait of one frame
    // has no middle, so that case skips this.
    if (GetParam().stillFrames > 1) {
        step(GetParam().stillFrames / 2);
        EXPECT_TRUE(animBool(player, "LookAround"));
        EXPECT_FALSE(acting());
    }
    const int frames = framesUntilActing(200);
    // Adds back the frames spent on the halfway look: 15 there and about 15 here make 30. The
    // tolerance of one frame covers rounding where summed frame times meet the cooldown.
    EXPECT_NEAR(frames + (GetParam().stillFrames > 1 ? GetParam().stillFrames / 2 : 0),
                GetParam().stillFrames, 1);
    EXPECT_FALSE(animBool(player, "LookAround"));
    EXPECT_TRUE(animBool(player, "Action"));
    EXPECT_TRUE(animBool(player, "vomit"));
    // No spot was placed by this test, so the current one must have been made by the action
    // itself.
    ASSERT_TRUE(player.currentSpot);
    EXPECT_NEAR(
        glm::distance(player.currentSpot->transform().position(), player.transform().position()), 0,
        1e-4);
}

INSTANTIATE_TEST_SUITE_P(Idle, Cooldown,
                         ::testing::Values(CooldownCase{0, 1}, CooldownCase{0.5f, 30},
                                           CooldownCase{1, 60}));

struct CompletionCase {
    bool goldenCircle;
    float seconds;
};

class Completion : public PlayerTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(Completion, ActionCompletesAfterItsTimeAndStaysCompleted) {
    PlayerController& player =
        makePlayer({action(ACTION_TYPE::SHIT, 4), action(ACTION_TYPE::FART, 4)});
    // The circle's type differs from the first action's on purpose: a golden circle takes over the
    // character's action. Without it, DoAction finds nothing in reach and makes an ordinary spot.
    if (GetParam().goldenCircle)
        makeSpot("prefabs/GoldenCircle.json", {0, 0, 0}, ACTION_TYPE::BURP);
    step(3);
    int raised = 0;
    // Compares addresses, so the event has to hand out the player's own list and its first entry,
    // not copies.
    player.DoingAction.add(this, [&](const std::vector<PlayerAction>& list, PlayerAction& a) {
        EXPECT_EQ(&list, &player.playerActions);
        EXPECT_EQ(&a, &player.playerActions[0]);
        ++raised;
    });

    // The HUD's button acts without the idle timer, before the player ever moved.
    player.DoAction();
    ASSERT_TRUE(acting());
    ASSERT_TRUE(player.currentSpot);
    EXPECT_EQ(player.currentSpot->isGoldenCircle, GetParam().goldenCircle);

    testing::internal::CaptureStderr();
    const float took = secondsUntilCompleted(player, 6);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NEAR(took, GetParam().seconds, 2 * kFrame);
    EXPECT_NE(log.find("Action Completed"), std::string::npos);
    // The event is raised once for each frame of progress, 240 times in 4 s. Adding 0.5 rounds the
    // quotient, since the cast would cut 239.99 down to 239.
    EXPECT_EQ(raised, static_cast<int>(took / kFrame + 0.5f));
    ASSERT_FALSE(sounds->started().empty());
    EXPECT_EQ(sounds->started().back().clip, "action_done");

    // Half a second more shows that stopping on a full spot keeps the finished action, whereas
    // stopping on input throws progress away.
    step(30);
    EXPECT_FALSE(acting()) << "a full spot stops the action";
    EXPECT_TRUE(player.playerActions[0].ActionCompleted);
    EXPECT_EQ(player.playerActions[0].FillAmount, 1);
    EXPECT_FALSE(player.playerActions[1].ActionCompleted);
    EXPECT_FALSE(player.currentSpot) << "the full spot removes itself";
    // Completion alone does not move on to the second action.
    EXPECT_EQ(player.currentAction1.get(), &player.playerActions[0]);
}

// A golden circle fills one and a half times as fast: 4 / 1.5 is 2.67 s, about 160 frames.
INSTANTIATE_TEST_SUITE_P(Spots, Completion,
                         ::testing::Values(CompletionCase{false, 4},
                                           CompletionCase{true, 4 / 1.5f}));

TEST_F(PlayerTest, InputDuringAnActionThrowsItsProgressAwayAndRestartsTheCooldown) {
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 4)}, 0.5f);
    step(2);
    push({0, 1}, 1);
    ASSERT_GT(framesUntilActing(60), 0);
    // 180 frames are 3 s of the action's 4, hence a fill of 0.75.
    step(180);
    EXPECT_NEAR(player.playerActions[0].FillAmount, 0.75f, 0.02f);

    push({0, 1}, 1);
    EXPECT_FALSE(acting());
    // The action stops in the frame of the input, while the cleared progress is checked one step
    // later.
    step(1);
    EXPECT_EQ(player.playerActions[0].FillAmount, 0);
    EXPECT_EQ(player.playerActions[0].CurrentActionTime, 0);
    EXPECT_FALSE(animBool(player, "Action"));

    const int frames = framesUntilActing(120);
    // The added 1 is the still frame already stepped above; with it the wait is 30 frames, or 0.5
    // s.
    EXPECT_NEAR(frames + 1, 30, 1) << "the cooldown starts again from 0";
    // Three seconds again. Had the first three been kept, the sum of 6 s would have completed the
    // action.
    step(3 * 60);
    EXPECT_FALSE(player.playerActions[0].ActionCompleted);
    EXPECT_NEAR(player.playerActions[0].FillAmount, 0.75f, 0.02f);
}

struct RulesCase {
    int rule;
    bool proceeds;
};

class ZoneRules : public PlayerTest, public ::testing::WithParamInterface<RulesCase> {};

TEST_P(ZoneRules, DecideWhetherAMismatchedSpotMayBeUsed) {
    GameObject& services = world.createObject("Ads");
    hub->AdsManager = services.addComponent<AdsManager>();
    hub->AdsManager->AB_Zone_Rule = GetParam().rule;
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 4)});
    DirtySpotController& spot = makeSpot("prefabs/DirtySpot.json", {0, 0, 0}, ACTION_TYPE::FART);
    step(3);
    // The list has an entry for each contact, not for each spot, so one spot stands in it twice.
    ASSERT_EQ(player.inRangeDirtySpots.size(), 2u) << "the capsule and the small trigger";

    player.DoAction();
    EXPECT_EQ(acting(), GetParam().proceeds);
    // The ring turns red for a mismatch in either case; what the rule changes is whether the
    // action goes ahead.
    EXPECT_EQ(spot.circle->colour.r, 1);
    EXPECT_EQ(spot.circle->colour.g, 0);
    step(2);
    EXPECT_EQ(countObjects("DirtySpot(Clone)"), 1) << "no spot is made while one is in reach";
}

// A rule of 0 lets the mismatch pass, while 1 and -2 both refuse it, so a negative value counts as
// on.
INSTANTIATE_TEST_SUITE_P(Remote, ZoneRules,
                         ::testing::Values(RulesCase{0, true}, RulesCase{1, false},
                                           RulesCase{-2, false}));

class SpotChoice : public PlayerTest {
  protected:
    SpotChoice() {
        player = &makePlayer({action(ACTION_TYPE::PUKE, 4)});
        left = &makeSpot("prefabs/DirtySpot.json", {-3, 0, 0}, ACTION_TYPE::PUKE);
        right = &makeSpot("prefabs/DirtySpot.json", {3, 0, 0}, ACTION_TYPE::PUKE);
        step(2);
    }
    // Replaces the list by hand to fix the order of its entries. The tests below do not step
    // afterwards, so no trigger contact can change it again.
    void inReach(std::vector<DirtySpotController*> spots) {
        player->inRangeDirtySpots.clear();
        for (DirtySpotController* spot : spots)
            player->inRangeDirtySpots.push_back(&spot->gameObject());
    }

    PlayerController* player;
    DirtySpotController* left;
    DirtySpotController* right;
};

TEST_F(SpotChoice, OfEquallyNearSpotsTheEarlierEntryWins) {
    inReach({right, left});
    EXPECT_EQ(player->GetClosestSpot(), right);
    inReach({left, right});
    EXPECT_EQ(player->GetClosestSpot(), left);
    // At 2.9 against 3 the second entry wins: distance decides first, and order only settles a
    // tie.
    right->transform().position({2.9f, 0, 0});
    EXPECT_EQ(player->GetClosestSpot(), right);
}

TEST_F(SpotChoice, FullAndDestroyedSpotsAreNeverChosen) {
    inReach({left, right});
    left->isFull = true;
    EXPECT_EQ(player->GetClosestSpot(), right);

    right->isFull = true;
    EXPECT_EQ(player->GetClosestSpot(), nullptr);
    player->DoAction();
    EXPECT_FALSE(acting());
    EXPECT_EQ(countObjects("DirtySpot(Clone)"), 2) << "spots in reach, so none is made";

    // Clearing the flag leaves destruction as the one reason to pass over this spot, whose entry
    // is still in the list.
    right->isFull = false;
    world.destroyImmediate(right->gameObject());
    EXPECT_EQ(player->GetClosestSpot(), nullptr);
}

// The golden circle, 0.5 away, beats the ordinary spot at 0.8. Highlighting shows as a ring alpha
// of 0.4 instead of 0.2, and walking out of reach takes it back.
TEST_F(PlayerTest, TheNearestSpotOfTheCurrentActionIsHighlighted) {
    PlayerController& player = makePlayer({action(ACTION_TYPE::BURP, 4)});
    DirtySpotController& golden =
        makeSpot("prefabs/GoldenCircle.json", {0, 0, 0.5f}, ACTION_TYPE::PUKE);
    DirtySpotController& ordinary =
        makeSpot("prefabs/DirtySpot.json", {0, 0, -0.8f}, ACTION_TYPE::BURP);
    step(3);
    EXPECT_EQ(golden.spotAction.get(), player.currentAction1.get())
        << "a golden circle takes the character's action";
    EXPECT_EQ(golden.goldenCircleMesh->material, golden.goldenFullAlpha);
    EXPECT_FLOAT_EQ(golden.circle->colour.a, 0.4f);
    EXPECT_FLOAT_EQ(ordinary.circle->colour.a, 0.2f);

    push({0, -1}, 45);
    step(2);
    EXPECT_TRUE(player.inRangeDirtySpots.empty());
    EXPECT_FLOAT_EQ(golden.circle->colour.a, 0.2f);
    EXPECT_EQ(golden.goldenCircleMesh->material, golden.goldenHalfAlpha);
}

struct MoveCase {
    float deflection;
    float unitsPerSecond;
    bool runs;
};

class Movement : public PlayerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Movement, SpeedFollowsDeflectionAndRunningHidesTheIcons) {
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 4)});
    // Switched on by hand so that running has something to hide.
    player.actionIcons[0]->setActive(true);
    step(5);
    platform::Input::joystickAxes({GetParam().deflection, 0});
    step(5);
    const glm::vec3 from = player.transform().position();
    // Sixty frames are one second, so the distance moved reads directly as units per second.
    step(60);
    const glm::vec3 moved = player.transform().position() - from;
    EXPECT_NEAR(moved.x, GetParam().unitsPerSecond, 0.1f);
    EXPECT_NEAR(moved.y, 0, 0.05f);
    EXPECT_TRUE(animBool(player, "Walk"));
    EXPECT_EQ(animBool(player, "Run"), GetParam().runs);
    EXPECT_EQ(player.actionIcons[0]->activeSelf(), !GetParam().runs);
    EXPECT_NEAR(player.transform().forward().x, 1, 1e-3) << "turned toward the input";

    // The joystick is still held here, so the stop must come from the game over flag.
    hub->isGameOver = true;
    step(1);
    const glm::vec3 stopped = player.transform().position();
    step(30);
    EXPECT_NEAR(glm::distance(player.transform().position(), stopped), 0, 1e-3);
    EXPECT_FALSE(animBool(player, "Walk"));
    EXPECT_FALSE(animBool(player, "Run"));
}

// Half deflection gives half of the full 6 units per second, and walks rather than runs.
INSTANTIATE_TEST_SUITE_P(Joystick, Movement,
                         ::testing::Values(MoveCase{0.5f, 3, false}, MoveCase{1, 6, true}));

struct KeyCase {
    bool analytics;
    int mediumPulses;
};

class KeyPickup : public PlayerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPickup, TouchingAKeyCollectsIt) {
    // The key counts with or without this manager; the medium pulse comes just with it.
    if (GetParam().analytics) hub->FBManager = world.createObject("FB").addComponent<FBManager>();
    makePlayer({action(ACTION_TYPE::PUKE, 4)});
    // The key is activated after its tag and trigger are set, so its first contact already meets a
    // complete key.
    GameObject& key = world.createUnconstructed("Key");
    key.tag = "Key";
    key.transform().position({0, 1, 0});
    auto* capsule = key.addComponent<platform::CapsuleCollider>();
    capsule->height = 0.5f;
    capsule->isTrigger = true;
    world.activate(key);
    step(3);
    EXPECT_FALSE(key.activeSelf());
    EXPECT_EQ(GameManager::keysCollected(), 1) << "both colliders of the character touch it once";
    EXPECT_EQ(std::count(pulses->pulses().begin(), pulses->pulses().end(),
                         platform::HapticStrength::Medium),
              GetParam().mediumPulses);
}

INSTANTIATE_TEST_SUITE_P(Analytics, KeyPickup,
                         ::testing::Values(KeyCase{false, 0}, KeyCase{true, 1}));

}  // namespace
