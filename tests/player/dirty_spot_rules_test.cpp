#include <gtest/gtest.h>

#include <string>

#include "hud/UIManager.h"
#include "level_fixture.h"
#include "platform/ui/image.h"
#include "services/AdsManager.h"

using platform::GameObject;

namespace {

const glm::vec3 kRed{1, 0, 0};
const glm::vec3 kGreen{0, 1, 0};
const glm::vec3 kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f};
// Blue is none of the colours a spot answers with, so finding it unchanged proves that the ring
// was not recoloured.
const glm::vec4 kUntouched{0, 0, 1, 0.3f};

// Which spots stay, which go, and what a spot answers when the character acts on it.
class SpotRules : public LevelTest {
  protected:
    // The HUD manager is put in place before any spot exists, because a golden circle's key
    // depends on a flag held there.
    SpotRules() { hub->uiManager = world.createObject("HUD").addComponent<UIManager>(); }

    void zoneRules(int rule) {
        hub->AdsManager = world.createObject("Ads").addComponent<AdsManager>();
        hub->AdsManager->AB_Zone_Rule = rule;
    }

    // One step of the joystick, then standing still until the cooldown starts the action.
    void moveOnceAndStand(int frames) {
        push({0, 0.1f}, 1);
        step(frames);
    }

    GameObject* findLive(const std::string& name) const {
        for (const auto& object : world.objects())
            if (object->name == name && !object->destroyPending()) return object.get();
        return nullptr;
    }
};

// Standing still on a spot of another type with zone rules on is refused; the refused spot does
// not become the current one, so the other spots of the level stay to be used.
TEST_F(SpotRules, ARefusedSpotNeverBecomesCurrentAndTheOtherSpotsStay) {
    zoneRules(1);
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 1)}, 0.1f);
    // Handles are kept instead of references because either spot might be removed during the test,
    // and the checks have to ask whether it still exists.
    const platform::Ref<GameObject> wrong =
        &makeSpot("prefabs/DirtySpot.json", {0, 0, 0}, ACTION_TYPE::FART).gameObject();
    const platform::Ref<GameObject> right =
        &makeSpot("prefabs/DirtySpot.json", {4, 0, 0}, ACTION_TYPE::PUKE).gameObject();
    step(2);

    moveOnceAndStand(30);
    EXPECT_FALSE(hub->doingAction);
    EXPECT_FALSE(player.currentSpot);
    EXPECT_TRUE(wrong);
    ASSERT_TRUE(right);

    // Forty frames at about 6 units a second cover the 4 units to the matching spot. The 30 still
    // frames after that outlast the cooldown of 0.1 s, which is 6 frames.
    push({1, 0}, 40);
    step(30);
    ASSERT_TRUE(hub->doingAction);
    EXPECT_EQ(player.currentSpot.get(), right->getComponent<DirtySpotController>());
    // The action takes 1 s, or 60 frames, and was already running before this step, so 70 more are
    // enough to finish it.
    step(70);
    EXPECT_TRUE(player.playerActions[0].ActionCompleted);
}

// A golden circle makes its key only when the HUD does not already report one as collected.
struct KeyCase {
    bool keyAlreadyCollected;
    bool keyMade;
};

class GoldenKey : public SpotRules, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GoldenKey, AFullGoldenCircleFloatsItsKeyAboveTheCharacterUnlessTheKeyIsHeld) {
    hub->uiManager->KeyAlreadyCollected = GetParam().keyAlreadyCollected;
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 0.5f)}, 0.1f);
    makeSpot("prefabs/GoldenCircle.json", {0, 0, 0}, ACTION_TYPE::FART);
    step(2);
    // The cooldown of 0.1 s is 6 frames, so the action has begun within these 10. A golden circle
    // fills 1.5 times as fast, so 0.5 s takes about 20 frames, well inside the loop's 60.
    moveOnceAndStand(10);
    ASSERT_TRUE(hub->doingAction);
    for (int i = 0; i < 60 && !player.playerActions[0].ActionCompleted; ++i)
        step();
    ASSERT_TRUE(player.playerActions[0].ActionCompleted);
    step(2);

    GameObject* key = findLive("Key(Clone)");
    ASSERT_EQ(key != nullptr, GetParam().keyMade);
    // When no key was expected the test is complete here, and the checks below need an object to
    // look at.
    if (!key) return;
    EXPECT_EQ(key->transform().parent(), &player.transform());
    // The position is local to the character, so the key keeps floating 3 units above it as it
    // moves.
    EXPECT_EQ(key->transform().localPosition(), glm::vec3(0, 3, 0));
}

INSTANTIATE_TEST_SUITE_P(HeldOrNot, GoldenKey,
                         ::testing::Values(KeyCase{false, true}, KeyCase{true, false}));

TEST_F(SpotRules, ActingOnASpotRemovesTheOtherOrdinarySpotsButNotTheGoldenCircle) {
    makePlayer({action(ACTION_TYPE::PUKE, 4)}, 0.1f);
    makeSpot("prefabs/DirtySpot.json", {0, 0, 0}, ACTION_TYPE::PUKE);
    const platform::Ref<GameObject> other =
        &makeSpot("prefabs/DirtySpot.json", {-5, 0, 0}, ACTION_TYPE::PUKE).gameObject();
    const platform::Ref<GameObject> golden =
        &makeSpot("prefabs/GoldenCircle.json", {5, 0, 0}, ACTION_TYPE::PUKE).gameObject();
    step(2);
    moveOnceAndStand(10);
    ASSERT_TRUE(hub->doingAction);
    // Removal of the other spots is checked two frames after acting was confirmed, which gives the
    // destruction time to take effect.
    step(2);
    EXPECT_FALSE(other);
    EXPECT_TRUE(golden);
}

// With zone rules on a spot takes only its own type of action, so acting on one removes only the
// spots that no later action needs, the next action is taken on a spot of its type once the
// first is done, and a spot made on demand is for the action at hand.
TEST_F(SpotRules, WithZoneRulesOnEveryActionStillFindsASpotOfItsType) {
    zoneRules(1);
    PlayerController& player =
        makePlayer({action(ACTION_TYPE::PUKE, 0.5f), action(ACTION_TYPE::FART, 0.5f),
                    action(ACTION_TYPE::BURP, 0.5f)},
                   0.1f);
    makeSpot("prefabs/DirtySpot.json", {0, 0, 0}, ACTION_TYPE::PUKE);
    const platform::Ref<GameObject> spare =
        &makeSpot("prefabs/DirtySpot.json", {-5, 0, 0}, ACTION_TYPE::PUKE).gameObject();
    const platform::Ref<GameObject> fart =
        &makeSpot("prefabs/DirtySpot.json", {5, 0, 0}, ACTION_TYPE::FART).gameObject();
    step(2);
    moveOnceAndStand(10);
    ASSERT_TRUE(hub->doingAction);
    step(2);
    EXPECT_FALSE(spare) << "no later action needs it";
    ASSERT_TRUE(fart) << "the next action needs it";
    step(40);
    ASSERT_TRUE(player.playerActions[0].ActionCompleted);

    push({1, 0}, 50);
    step(50);
    EXPECT_TRUE(player.playerActions[1].ActionCompleted) << "refused on its own spot";
    // No spot for the last action is left anywhere: one is made where the character stands.
    step(60);
    EXPECT_TRUE(player.playerActions[2].ActionCompleted) << "refused on a spot made for it";
}

// The golden circle's arrows show while the character acts on it and go when it steps off.
TEST_F(SpotRules, AGoldenCircleShowsItsArrowsOnlyWhileTheCharacterActsOnIt) {
    makePlayer({action(ACTION_TYPE::PUKE, 4)}, 0.1f);
    DirtySpotController& golden =
        makeSpot("prefabs/GoldenCircle.json", {0, 0, 0}, ACTION_TYPE::PUKE);
    step(2);
    ASSERT_TRUE(golden.arrows);
    EXPECT_FALSE(golden.arrows->activeSelf());

    moveOnceAndStand(30);
    ASSERT_TRUE(hub->doingAction);
    EXPECT_TRUE(golden.arrows->activeSelf());

    // The smallest movement ends the action, and the arrows must go with it although the character
    // is still standing within the circle.
    push({0, 0.1f}, 1);
    step(2);
    EXPECT_FALSE(hub->doingAction);
    EXPECT_FALSE(golden.arrows->activeSelf());
}

// The zone rule, and whether a spot left partly filled remains in the level.
struct AbandonCase {
    int rule;
    bool stays;
};

class AbandonedSpot : public SpotRules, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(AbandonedSpot, StaysWithZoneRulesOnAndGoesWithThemOff) {
    zoneRules(GetParam().rule);
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 4)}, 0.1f);
    DirtySpotController& spot = makeSpot("prefabs/DirtySpot.json", {0, 0, 0}, ACTION_TYPE::PUKE);
    const platform::Ref<GameObject> spotObject = &spot.gameObject();
    step(2);
    moveOnceAndStand(30);
    ASSERT_EQ(player.currentSpot.get(), &spot);
    // Some fill must be there first, otherwise the check for an emptied ring below would prove
    // nothing.
    ASSERT_GT(spot.circle->fillAmount(), 0);

    push({0, 0.1f}, 1);
    step(2);
    EXPECT_FALSE(hub->doingAction);
    ASSERT_EQ(static_cast<bool>(spotObject), GetParam().stays);
    // Past this point the plain reference is used, which is valid only while the spot exists. With
    // rules off it has been destroyed, so the test stops here.
    if (!spotObject) return;
    // A spot that stays starts over: the ring is emptied and goes back to green, so it can be used
    // again from the beginning.
    EXPECT_EQ(spot.circle->fillAmount(), 0);
    EXPECT_EQ(glm::vec3(spot.circle->colour), kGreen);
}

INSTANTIATE_TEST_SUITE_P(Rules, AbandonedSpot,
                         ::testing::Values(AbandonCase{0, false}, AbandonCase{1, true}));

// One situation and the answer expected from the spot. The name becomes part of the test's name,
// so it may hold only letters and digits and must be unique.
struct AnswerCase {
    const char* name;
    int rule;
    bool full;
    float ringFill;
    ACTION_TYPE spotType;
    bool proceeds;
    glm::vec4 colour;  // rgb and whether alpha is kept; kUntouched when the ring is not recoloured
};

class SpotAnswer : public SpotRules, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SpotAnswer, PerformActionAgreesOrRefusesAndColoursTheRing) {
    const AnswerCase& c = GetParam();
    zoneRules(c.rule);
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 4)});
    // The spot lies well out of the character's reach, so contact and highlighting do not touch
    // the ring and its colour comes from the direct call alone.
    DirtySpotController& spot = makeSpot("prefabs/DirtySpot.json", {9, 0, 9}, c.spotType);
    step(2);
    // The full flag and the ring's fill are set separately because they count separately. The flag
    // refuses only with rules on and leaves the colour alone, while a ring filled to 1 refuses
    // even with rules off and turns red.
    spot.isFull = c.full;
    spot.circle->fillAmount(c.ringFill);
    spot.circle->colour = kUntouched;

    EXPECT_EQ(spot.PerformAction(player.playerActions[0]), c.proceeds);
    // The untouched case compares all four channels, to show that nothing was written. The others
    // compare only red, green and blue, so the alpha of 0 in the table is never tested.
    if (c.colour == kUntouched)
        EXPECT_EQ(spot.circle->colour, kUntouched);
    else
        EXPECT_EQ(glm::vec3(spot.circle->colour), glm::vec3(c.colour));
}

// The rows cover both rule settings. A matching type is accepted in yellow, and another type gets
// red in either setting but is refused only with rules on, so the colour and the returned value
// have to be checked separately.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpotAnswer,
    ::testing::Values(
        AnswerCase{"FullWithRules", 1, true, 0, ACTION_TYPE::PUKE, false, kUntouched},
        AnswerCase{"FullWithoutRules", 0, true, 0, ACTION_TYPE::PUKE, true, glm::vec4(kYellow, 0)},
        AnswerCase{"RingFull", 0, false, 1, ACTION_TYPE::PUKE, false, glm::vec4(kRed, 0)},
        AnswerCase{"SameType", 1, false, 0.5f, ACTION_TYPE::PUKE, true, glm::vec4(kYellow, 0)},
        AnswerCase{"OtherTypeWithoutRules", 0, false, 0, ACTION_TYPE::BURP, true,
                   glm::vec4(kRed, 0)},
        AnswerCase{"OtherTypeWithRules", 1, false, 0, ACTION_TYPE::BURP, false,
                   glm::vec4(kRed, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The nearest spot's highlight is renewed every 0.3 s while the character is in reach.
TEST_F(SpotRules, TheHighlightOfTheNearestSpotIsRenewedEveryThreeTenthsOfASecond) {
    makePlayer({action(ACTION_TYPE::PUKE, 4)});
    DirtySpotController& golden =
        makeSpot("prefabs/GoldenCircle.json", {0, 0, 0}, ACTION_TYPE::PUKE);
    // Both colliders of the character enter within the first frames, each restarting the repeat.
    step(10);
    // Waiting for a first highlight makes sure that the repeat is running before its timing is
    // measured.
    ASSERT_FLOAT_EQ(golden.circle->colour.a, 0.4f);

    // Catch one renewal, then time the next ones from it.
    golden.circle->colour.a = 0.1f;
    // A renewal comes every 18 frames, so 20 are enough to meet one. Leaving the loop right after
    // it lines up the counts that follow.
    for (int i = 0; i < 20 && golden.circle->colour.a != 0.4f; ++i)
        step();
    ASSERT_FLOAT_EQ(golden.circle->colour.a, 0.4f);
    for (int repeat = 0; repeat < 3; ++repeat) {
        golden.circle->colour.a = 0.1f;
        // After 16 frames, about 0.27 s, the lowered alpha must still stand. Two more make 18, or
        // 0.3 s, and the renewal has happened, so the next pass starts just after it as well.
        step(16);
        EXPECT_FLOAT_EQ(golden.circle->colour.a, 0.1f) << repeat;
        step(2);
        EXPECT_FLOAT_EQ(golden.circle->colour.a, 0.4f) << repeat;
    }
}

}  // namespace
