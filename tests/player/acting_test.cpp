/*
 * Checks what the player sees, hears and feels while the character acts: animator flags, sound
 * clips, the sound radius, camera distance and haptic pulses. Some tests call StartAction and
 * EndedAction directly to isolate one action, and others reach the same state through the joystick
 * and the cooldown. The fixture fills in the start and end clips for both voices, and the recorded
 * sounds and pulses are then searched for the kind that matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "platform/anim/animator.h"

using platform::AudioClip;
using platform::HapticStrength;

namespace {

// The animator's flag for each action type. An action sets its own flag and clears the others, so
// a type added with a new flag belongs in this list too.
const char* const kActionBools[] = {"vomit", "fart", "poop", "burp"};

// What performing an action shows and plays: the animator, the sounds, the indicator, the
// camera and the haptic pulses.
class Acting : public LevelTest {
  protected:
    Acting() {
        audioManager->MaleActionStart = AudioClip::fromFile("audio/male_action_start.wav");
        audioManager->FemaleActionStart = AudioClip::fromFile("audio/female_action_start.wav");
        audioManager->MaleActionEnd = AudioClip::fromFile("audio/male_action_end.wav");
        audioManager->FemaleActionEnd = AudioClip::fromFile("audio/female_action_end.wav");
    }

    // Clips come back in the order they started, limited to those played once, so looping sounds
    // do not disturb the comparison. Names appear without folder or extension.
    std::vector<std::string> onceClips() const {
        std::vector<std::string> clips;
        for (const auto& sound : sounds->started())
            if (sound.mode == "once") clips.push_back(sound.clip);
        return clips;
    }
    int lightPulses() const {
        return static_cast<int>(
            std::count(pulses->pulses().begin(), pulses->pulses().end(), HapticStrength::Light));
    }
    // The camera's height and distance behind the character.
    glm::vec2 cameraOffset(const PlayerController& player) const {
        const glm::vec3 d = cameraFollow->transform().position() - player.transform().position();
        // The camera stands toward negative z, so the sign is turned to give a positive distance.
        // At rest this is about (10, 10), and (13, 13) while acting.
        return {d.y, -d.z};
    }
    void startActing(PlayerController& player) {
        // A slight push for one frame is enough to count as moving, which an action needs before
        // stillness can start it. The loop then allows up to 3 s for the cooldown.
        push({0, 0.1f}, 1);
        for (int i = 0; i < 180 && !hub->doingAction; ++i)
            step();
        ASSERT_TRUE(hub->doingAction);
        ASSERT_TRUE(player.currentSpot);
    }
};

struct AnimationCase {
    ACTION_TYPE type;
    const char* animatorBool;
};

class ActionAnimation : public Acting, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(ActionAnimation, EachTypeDrivesItsOwnAnimatorBool) {
    PlayerController& player = makePlayer({action(GetParam().type, 4)});
    step();
    platform::Animator& anim = *player.anim;
    // Every flag starts out true, so the checks also prove that starting clears the three that
    // belong to other types, not just that it sets one.
    for (const char* name : kActionBools)
        anim.setBool(name, true);

    player.playerActions[0].StartAction(player);
    EXPECT_TRUE(anim.getBool("Action"));
    for (const char* name : kActionBools)
        EXPECT_EQ(anim.getBool(name), std::string(name) == GetParam().animatorBool) << name;

    player.playerActions[0].EndedAction(player);
    EXPECT_FALSE(anim.getBool("Action"));
    for (const char* name : kActionBools)
        EXPECT_FALSE(anim.getBool(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Types, ActionAnimation,
                         ::testing::Values(AnimationCase{ACTION_TYPE::PUKE, "vomit"},
                                           AnimationCase{ACTION_TYPE::FART, "fart"},
                                           AnimationCase{ACTION_TYPE::SHIT, "poop"},
                                           AnimationCase{ACTION_TYPE::BURP, "burp"}),
                         [](const auto& info) { return std::string(info.param.animatorBool); });

class ShitSounds : public Acting, public ::testing::WithParamInterface<bool> {};

// Start and end are called every frame; the latch lets each act once per change.
TEST_P(ShitSounds, StartAndEndPlayTheCharactersOwnClipsOncePerChange) {
    const bool male = GetParam();
    PlayerController& player = makePlayer({action(ACTION_TYPE::SHIT, 4)});
    player.isMale = male;
    step();
    PlayerAction& shit = player.playerActions[0];

    shit.EndedAction(player);
    EXPECT_TRUE(onceClips().empty()) << "nothing to end before a start";
    shit.StartAction(player);
    // The second start and the second end repeat what happens every frame in play. Exactly two
    // clips must come out of the four calls.
    shit.StartAction(player);
    shit.EndedAction(player);
    shit.EndedAction(player);
    const std::string who = male ? "male" : "female";
    EXPECT_EQ(onceClips(), (std::vector<std::string>{who + "_action_start", who + "_action_end"}));
}

INSTANTIATE_TEST_SUITE_P(Gender, ShitSounds, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Male" : "Female"; });

TEST_F(Acting, ActingShowsTheSoundRadiusPullsTheCameraBackAndPulsesEveryFrame) {
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 2)}, 0.1f);
    platform::GameObject& radius = *player.soundRadius;
    step(60);
    EXPECT_NEAR(cameraOffset(player).x, 10, 0.05f);
    EXPECT_FALSE(radius.activeSelf());

    startActing(player);
    EXPECT_TRUE(radius.activeSelf());
    const int before = lightPulses();
    // Sixty frames fit inside the action's 2 s, so it is still running: one light pulse per frame
    // adds 60, and the camera has time to settle at 13.
    step(60);
    EXPECT_EQ(lightPulses(), before + 60);
    EXPECT_NEAR(cameraOffset(player).x, 13, 0.05f);
    EXPECT_NEAR(cameraOffset(player).y, 13, 0.05f);

    // The full spot ends the action and puts the indicator away.
    for (int i = 0; i < 90 && !player.playerActions[0].ActionCompleted; ++i)
        step();
    ASSERT_TRUE(player.playerActions[0].ActionCompleted);
    step();
    EXPECT_FALSE(radius.activeSelf());
    EXPECT_FALSE(player.anim->getBool("Action"));
}

TEST_F(Acting, StoppingHidesTheRadiusAndZoomsBackInUnlessCaught) {
    // A cooldown long enough that the action does not start again while the camera settles.
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 30)}, 2.0f);
    step();
    startActing(player);
    push({0, 0.1f}, 1);
    EXPECT_FALSE(player.soundRadius->activeSelf());
    step(90);
    EXPECT_NEAR(cameraOffset(player).x, 10, 0.05f);

    startActing(player);
    step(90);
    ASSERT_NEAR(cameraOffset(player).x, 13, 0.05f);
    // The caught state has to be set before the stop, since StopAction reads it to decide about
    // the camera. The radius is hidden in both cases, but the camera stays at 13.
    player.isCaught = true;
    player.StopAction();
    EXPECT_FALSE(player.soundRadius->activeSelf());
    step(90);
    EXPECT_NEAR(cameraOffset(player).x, 13, 0.05f);
}

}  // namespace
