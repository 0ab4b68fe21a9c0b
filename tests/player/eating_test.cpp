/*
 * Builds a small intro scene on top of the level fixture, calls the moments of the eating
 * component in order, and checks which clips started and which props are active after each one.
 * Clips are read back by name from the recording audio backend. The end of the intro is counted
 * through a listener on the controller of the parent object, so the link from the child up to its
 * parent is tested too.
 */
#include "player/Eating.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixture.h"
#include "player/IntroAnimationController.h"

using platform::GameObject;

namespace {

// The eating intro: an intro controller with the eater below it and its three props beside.
class EatingIntro : public LevelTest {
  protected:
    EatingIntro() {
        using platform::AudioClip;
        audioManager->IntroEating = AudioClip::fromFile("audio/eating.wav");
        audioManager->introTastySfx = AudioClip::fromFile("audio/tasty.wav");
        audioManager->IntroFart = AudioClip::fromFile("audio/fart_2.wav");

        GameObject& intro = world.createObject("Intro");
        controller = intro.addComponent<IntroAnimationController>();
        controller->OnIntroEnded.listeners().add(this, [this] { ++introEnded; });
        GameObject& eater = world.createObject("Eater");
        eater.transform().setParent(&intro.transform());
        eating = eater.addComponent<Eating>();
        eating->hotdog = &world.createObject("Hotdog");
        eating->fartParticles = &world.createObject("FartParticles");
        eating->emoji = &world.createObject("Emoji");
        // Just the emoji is hidden by hand. The particles are left as created, so finding them off
        // after EatStart is the component's own doing.
        eating->emoji->setActive(false);
        step(1);
    }

    // Clip names in the order they started since the fixture was built. They come without folder
    // and extension, so audio/fart_2.wav reads back as fart_2.
    std::vector<std::string> started() const {
        std::vector<std::string> found;
        for (const auto& sound : sounds->started())
            found.push_back(sound.clip);
        return found;
    }
    // Which of hotdog, particles and emoji are showing.
    std::vector<bool> shown() const {
        return {eating->hotdog->activeSelf(), eating->fartParticles->activeSelf(),
                eating->emoji->activeSelf()};
    }

    IntroAnimationController* controller = nullptr;
    Eating* eating = nullptr;
    int introEnded = 0;
};

TEST_F(EatingIntro, EachMomentPlaysItsSoundAndShowsItsProps) {
    struct Moment {
        const char* operation;
        const char* sound;
        std::vector<bool> shown;  // hotdog, particles, emoji after it
    };
    const Moment moments[] = {{"EatStart", "eating", {true, false, false}},
                              {"EatEnd", "tasty", {false, false, false}},
                              {"Fart", "fart_2", {false, true, true}}};
    // Grows by one name per moment: after EatEnd it holds eating and tasty. A moment that starts
    // no clip, or two, therefore fails as well.
    std::vector<std::string> sounds;
    for (const Moment& moment : moments) {
        ASSERT_TRUE(eating->callMethod(moment.operation)) << moment.operation;
        sounds.push_back(moment.sound);
        EXPECT_EQ(started(), sounds) << moment.operation;
        EXPECT_EQ(shown(), moment.shown) << moment.operation;
    }
    // The three moments must leave the intro running; IntroEnd alone raises the controller's
    // event, and once.
    EXPECT_EQ(introEnded, 0);
    ASSERT_TRUE(eating->callMethod("IntroEnd"));
    EXPECT_EQ(introEnded, 1);
}

TEST_F(EatingIntro, AnUnsetPropIsReportedAndTheRestStillRuns) {
    eating->hotdog = nullptr;
    testing::internal::CaptureStderr();
    eating->EatStart();
    const std::string errors = testing::internal::GetCapturedStderr();
    // The message has to name both the object and the unset field, so the broken link can be found
    // in the scene.
    EXPECT_NE(errors.find("Eater"), std::string::npos) << errors;
    EXPECT_NE(errors.find("hotdog"), std::string::npos) << errors;
    EXPECT_EQ(started(), std::vector<std::string>{"eating"});
    EXPECT_FALSE(eating->fartParticles->activeSelf());
}

}  // namespace
