/*
 * Runs a character's bodily effects and checks the sounds they start and the clones they leave in
 * the world. Particle clones hang under a holder on the character, while props are root objects
 * that stay where they were placed. The fixture sets the audio clips, makes the player and runs
 * one step before a test begins. Its helpers then read results from the transform tree, the
 * world's object list and the recorded sounds. Time moves only through explicit steps, which
 * delayed props and the removal of clones depend on.
 */
#include "player/ActionsEffects.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "platform/app/random.h"
#include "platform/loop/time.h"

using platform::GameObject;
using platform::Transform;

namespace {

class EffectsTest : public LevelTest {
  protected:
    EffectsTest() {
        using platform::AudioClip;
        // A single entry makes the random choice predictable, so tests can expect the clip "fart".
        audioManager->FartSsfx = {AudioClip::fromFile("audio/fart.wav")};
        audioManager->pukeSfxMale = AudioClip::fromFile("audio/vomit.wav");
        audioManager->pukeSfxFemale = AudioClip::fromFile("audio/vomit_female.wav");
        audioManager->shitSfx = AudioClip::fromFile("audio/poop.wav");
        audioManager->burpSfxMale = AudioClip::fromFile("audio/burp.wav");
        player = &makePlayer({action(ACTION_TYPE::FART, 3)});
        effects = player->gameObject().getComponent<ActionsEffects>();
        step(1);
    }

    // Clones of the template under the holder (particles follow the character).
    static int childrenNamed(const Transform& holder, const std::string& name) {
        int found = 0;
        // A clone marked for destruction can still be among the children until it is removed, so
        // it must not be counted.
        for (const Transform* child : holder.children())
            if (child->gameObject().name == name && !child->gameObject().destroyPending()) ++found;
        return found;
    }

    // Root clones of the template (props stay where they were placed).
    std::vector<GameObject*> roots(const std::string& name) const {
        std::vector<GameObject*> found;
        for (const auto& object : world.objects())
            if (object->name == name && !object->transform().parent() && !object->destroyPending())
                found.push_back(object.get());
        // The pointers are borrowed from the world and are good only while it keeps those objects.
        return found;
    }

    std::vector<std::string> started() const {
        std::vector<std::string> found;
        for (const auto& sound : sounds->started())
            found.push_back(sound.clip + ":" + sound.mode);
        return found;
    }

    // The recording backend numbers sources from 1; the fixture makes three.
    bool anySourcePlaying() const {
        // The range runs past the three known sources, so one added later would still be noticed
        // up to id 8.
        for (platform::AudioSourceId id = 1; id <= 8; ++id)
            if (sounds->playingClip(id)) return true;
        return false;
    }

    PlayerController* player = nullptr;
    ActionsEffects* effects = nullptr;
};

// One row of the table below. A null particles or prop skips that check and does not assert that
// nothing was made: the Fart row has no prop because its prop comes later and has its own test.
struct EffectCase {
    const char* operation;
    bool male;
    const char* sound;
    const char* particles;  // clone name under its holder, or null
    const char* prop;       // clone name placed in the world at once, or null
};

// Each row runs on a newly built fixture, so its list of started sounds holds nothing from the row
// before.
class EachEffect : public EffectsTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EachEffect, PlaysItsSoundAndMakesItsParticlesAndProp) {
    const EffectCase& c = GetParam();
    player->isMale = c.male;
    // The character has turned and moved: props go where the holder is now.
    player->transform().position({2, 0, 3});
    player->transform().rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));

    // The effect is called by its name as text, so a method that cannot be found under that name
    // ends the test here.
    ASSERT_TRUE(effects->callMethod(c.operation));

    // The whole list is compared, so a second, unexpected sound fails as well as a missing one.
    EXPECT_EQ(started(), std::vector<std::string>{std::string(c.sound) + ":play"});
    if (c.particles) {
        // One side is made a std::string so that the texts are compared. Two plain char pointers
        // would compare addresses.
        const Transform* holder =
            c.particles == std::string("FartParticles(Clone)")    ? effects->fart_Holder.get()
            : c.particles == std::string("VomitParticles(Clone)") ? effects->vomiting_Holder.get()
                                                                  : effects->burping_Holder.get();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(childrenNamed(*holder, c.particles), 1);
    }
    if (c.prop) {
        const Transform* holder =
            c.prop == std::string("VomitProp(Clone)")  ? effects->vomiting_Asset_Holder.get()
            : c.prop == std::string("PoopProp(Clone)") ? effects->poop_Asset_Holder.get()
                                                       : effects->burping_Asset_Holder.get();
        const std::vector<GameObject*> props = roots(c.prop);
        ASSERT_EQ(props.size(), 1u);
        EXPECT_LT(glm::distance(props[0]->transform().position(), holder->position()), 1e-4f);
        // The prop takes the holder's position but not its rotation: it is upright although the
        // character has turned by 90 degrees.
        EXPECT_EQ(props[0]->transform().rotation(), glm::quat(1, 0, 0, 0));

        // The character walks on; the prop stays behind.
        const glm::vec3 placed = props[0]->transform().position();
        push({1, 0}, 20);
        // Shows that the holder really moved. Without this, an unmoved prop would prove nothing.
        EXPECT_GT(glm::distance(holder->position(), placed), 0.5f);
        EXPECT_EQ(props[0]->transform().position(), placed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, EachEffect,
    ::testing::Values(
        EffectCase{"Fart", true, "fart", "FartParticles(Clone)", nullptr},
        EffectCase{"Vomiting", true, "vomit", "VomitParticles(Clone)", "VomitProp(Clone)"},
        EffectCase{"Vomiting", false, "vomit_female", "VomitParticles(Clone)", "VomitProp(Clone)"},
        EffectCase{"Pooping", false, "poop", nullptr, "PoopProp(Clone)"},
        EffectCase{"Burping", false, "burp", "BurpParticles(Clone)", "BurpProp(Clone)"}));

TEST_F(EffectsTest, FartPropComesHalfASecondLaterWhereTheHolderIsThenAndWaitsOutAPause) {
    effects->Fart();
    // 20 steps fall short of the delay. With the 12 after the pause the running total is 32, which
    // is past it.
    step(20);
    EXPECT_TRUE(roots("FartProp(Clone)").empty());

    platform::Time::timeScale(0);
    // These 60 steps would be more than enough if paused time counted towards the delay.
    step(60);
    EXPECT_TRUE(roots("FartProp(Clone)").empty()) << "a paused game holds the prop back";
    platform::Time::timeScale(1);

    // The player moves while the prop is still pending, so the match below shows that the holder's
    // position is read when the prop appears and not when Fart() was called.
    player->transform().position({4, 0, 0});
    step(12);
    const std::vector<GameObject*> props = roots("FartProp(Clone)");
    ASSERT_EQ(props.size(), 1u);
    EXPECT_LT(
        glm::distance(props[0]->transform().position(), effects->fart_Asset_Holder->position()),
        1e-4f);
}

TEST_F(EffectsTest, EndingAPukeRemovesTheParticlesAndSilencesButKeepsTheProp) {
    PlayerAction puke = action(ACTION_TYPE::PUKE, 3);
    puke.StartAction(*player);
    effects->Vomiting();
    // An assertion that stops the test, since the checks after the end would pass trivially if no
    // particles had been made.
    ASSERT_TRUE(effects->Vomit_ParticlesClone);
    EXPECT_TRUE(anySourcePlaying());

    puke.EndedAction(*player);
    // The particles go away with the next step, after which the handle to them reads as empty.
    step(1);
    EXPECT_FALSE(effects->Vomit_ParticlesClone);
    EXPECT_EQ(childrenNamed(*effects->vomiting_Holder, "VomitParticles(Clone)"), 0);
    EXPECT_FALSE(anySourcePlaying());
    EXPECT_EQ(roots("VomitProp(Clone)").size(), 1u);
}

TEST_F(EffectsTest, StopVomittingWithoutParticlesOnlyStopsTheEffectsSource) {
    // Another effect is playing and no puke has begun, so there is a source to stop but no clone
    // to remove.
    audioManager->PlaySfx(audioManager->shitSfx);
    const std::size_t objects = world.objects().size();
    testing::internal::CaptureStderr();
    effects->StopVomitting();
    step(1);
    // Having no particles is a normal case and must not be reported as an error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(anySourcePlaying());
    EXPECT_EQ(world.objects().size(), objects);
}

TEST_F(EffectsTest, BadLevelDataIsReportedAndTheRestStillRuns) {
    // Two separate faults: an empty list with no clip to draw from, and a holder missing for the
    // burp particles.
    audioManager->FartSsfx.clear();
    effects->burping_Holder = nullptr;
    testing::internal::CaptureStderr();
    effects->Fart();
    effects->Burping();
    const std::string errors = testing::internal::GetCapturedStderr();
    // Only the field's name is looked for, so the rest of the message may change freely.
    EXPECT_NE(errors.find("FartSsfx"), std::string::npos) << errors;
    EXPECT_NE(errors.find("burping_Holder"), std::string::npos) << errors;
    // Each effect loses just the part that depends on the bad field: the fart keeps its particles,
    // the burp its prop and sound.
    EXPECT_EQ(childrenNamed(*effects->fart_Holder, "FartParticles(Clone)"), 1);
    EXPECT_EQ(roots("BurpProp(Clone)").size(), 1u);
    EXPECT_EQ(started(), std::vector<std::string>{"burp:play"});
}

// The fart clip is drawn afresh each time from the whole list, first entry to last.
TEST_F(EffectsTest, FartDrawsEveryClipOfTheListAndNoOther) {
    using platform::AudioClip;
    audioManager->FartSsfx = {AudioClip::fromFile("audio/fart.wav"),
                              AudioClip::fromFile("audio/fart_2.wav"),
                              AudioClip::fromFile("audio/fart_3.wav")};
    // A fixed seed makes the draws the same on every run.
    platform::Random::seed(7);
    // With three clips drawn evenly, the chance that 60 draws miss one of them is about 3 *
    // (2/3)^60, less than one in a billion.
    for (int i = 0; i < 60; ++i)
        effects->Fart();
    std::set<std::string> played;
    for (const std::string& sound : started())
        played.insert(sound);
    // Equality of sets ignores repeats but catches both a clip that is never drawn and one from
    // outside the list.
    EXPECT_EQ(played, (std::set<std::string>{"fart:play", "fart_2:play", "fart_3:play"}));
}

}  // namespace
