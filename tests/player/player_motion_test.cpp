/*
 * Steps a prefab player frame by frame and compares its look-around flag, heading, height and
 * sounds with values worked out by hand. Turning and falling are parameterised, so each row of
 * settings runs as a separate test in a fresh level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level_fixture.h"
#include "platform/anim/animator.h"

namespace {

// How the character turns, falls and idles, and the sound it plays for its actions.
class Motion : public LevelTest {
  protected:
    // atan2(x, z) gives 0 for +z and 90 for +x, so a push to the right raises the yaw.
    static float yawOf(const PlayerController& player) {
        const glm::vec3 forward = player.transform().forward();
        return glm::degrees(std::atan2(forward.x, forward.z));
    }
};

TEST_F(Motion, InputClearsLookAround) {
    PlayerController& player = makePlayer({action(ACTION_TYPE::FART, 4)}, 1.0f);
    step();
    push({0, 1}, 1);
    // 20 frames are a third of a second, well inside the 1 second cooldown, so the character is
    // still idling when the flag is read.
    step(20);
    ASSERT_TRUE(player.anim->getBool("LookAround"));
    push({0, 1}, 1);
    EXPECT_FALSE(player.anim->getBool("LookAround"));
}

struct TurnCase {
    float turnSpeed;
    float yawAfterOneFrame;  // degrees, turning from +z toward +x at 1/60 s
};

class Turning : public Motion, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turning, TurnsAFractionOfTheWayEachFrameAndKeepsItsHeadingWhenStill) {
    // The 100 second cooldown keeps the action from starting during the 30 still frames.
    PlayerController& player = makePlayer({action(ACTION_TYPE::FART, 4)}, 100.0f);
    player.TurnSpeed = GetParam().turnSpeed;
    step();
    ASSERT_NEAR(yawOf(player), 0, 1e-3f);
    push({1, 0}, 1);
    EXPECT_NEAR(yawOf(player), GetParam().yawAfterOneFrame, 0.05f);
    step(30);
    EXPECT_NEAR(yawOf(player), GetParam().yawAfterOneFrame, 0.05f) << "kept while still";
}

// The expected yaw is 90 × min(1, speed / 60): 10 gives 15 and 30 gives 45. At 60 the quarter turn
// is done in one frame, and 120 must stop at 90 instead of overshooting.
INSTANTIATE_TEST_SUITE_P(Speeds, Turning,
                         ::testing::Values(TurnCase{10, 15}, TurnCase{30, 45}, TurnCase{60, 90},
                                           TurnCase{120, 90}));

struct FallCase {
    float gravity;
    float speed;
    float dropInOneFrame;  // gravity × speed × 1/60
};

class Falling : public Motion, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Falling, GravityTimesSpeedPressesTheCharacterDown) {
    PlayerController& player = makePlayer({action(ACTION_TYPE::FART, 4)});
    player.Gravity = GetParam().gravity;
    player.speed = GetParam().speed;
    player.transform().position({0, 3, 0});
    step();
    EXPECT_NEAR(player.transform().position().y, 3 - GetParam().dropInOneFrame, 0.01f);
}

// The drop counts downward as positive: -9.8 × 6 / 60 moves y by -0.98, from 3 to 2.02. With zero
// gravity the character must stay at 3.
INSTANTIATE_TEST_SUITE_P(Settings, Falling,
                         ::testing::Values(FallCase{-9.8f, 6, 0.98f}, FallCase{-3, 2, 0.1f},
                                           FallCase{0, 6, 0}));

TEST_F(Motion, PlaySfxPlaysTheClipOnceOverWhatIsPlaying) {
    PlayerController& player = makePlayer({action(ACTION_TYPE::FART, 4)});
    step();
    // Counted first, so clips started while the level came up do not matter.
    const std::size_t before = sounds->started().size();
    player.PlaySFX(platform::AudioClip::fromFile("audio/poop.wav"));
    step(5);
    ASSERT_EQ(sounds->started().size(), before + 1);
    EXPECT_EQ(sounds->started().back().clip, "poop");
    EXPECT_EQ(sounds->started().back().mode, "once");
}

}  // namespace
