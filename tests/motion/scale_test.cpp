/*
 * Steps scaling, fading, shaking, rotating, look-at and timed-destroy components and checks the
 * scale, colour, rotation or existence of their objects at chosen moments. Most setups pass a
 * lambda to panel(), often calling popUp first and then adding or overriding fields. Run lengths
 * are picked to land in the middle of a phase, where onCurve can tell eases apart, or just past
 * its end, where the value must be exact. Tests of the text animation also depend on static
 * preferences and haptics, which their fixture installs and removes.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "core/PreferenceManager.h"
#include "motion/Destroy.h"
#include "motion/LookAtObject.h"
#include "motion/RotateMe.h"
#include "motion/ScaleRepeate.h"
#include "motion/ScaleSizeAlpha.h"
#include "motion/TextScaleAnimation.h"
#include "motion/UIShake.h"
#include "motion_fixture.h"
#include "platform/graphics/scene_camera.h"
#include "platform/object/ref.h"
#include "platform/prefs/prefs_store.h"
#include "platform/services/haptics_recording.h"

using platform::Ease;
using platform::Ref;
using platform::Time;

namespace {

// Shared settings for a ScaleSizeAlpha that scales its own object up to 1, starting from its down
// scale on activation. It can be passed to panel() directly; callers that add fields do so after
// it, so their values win.
void popUp(ScaleSizeAlpha& s) {
    s.isAttachedWithTarget = true;
    s.scaleVectorUp = glm::vec3(1);
    s.shouldReset = true;
}

TEST_F(MotionTest, PopUpStartsAfterItsDelayAndGrowsLinearly) {
    auto& pop = panel<ScaleSizeAlpha>("Pop", popUp);
    EXPECT_EQ(scaleOf(pop), glm::vec3(0));
    run(0.1f);
    EXPECT_EQ(scaleOf(pop), glm::vec3(0));
    run(0.25f);
    // Progress of 0.25 s after 0.35 s of running leaves 0.1 s for the default delay, so the pop-up
    // is complete at about 0.6 s.
    EXPECT_TRUE(onCurve(scaleOf(pop).x, 0, 1, Ease::Linear, 0.25f, 0.5f));
    run(0.3f);
    EXPECT_EQ(scaleOf(pop), glm::vec3(1));
    EXPECT_TRUE(pop.gameObject().activeSelf());
}

TEST_F(MotionTest, PopUpEndsAsItsFlagsSay) {
    struct Case {
        bool shouldDisable, shoulDestroy;
        bool active, destroyed;
    };
    // Both flags together end in destruction here, whereas the slide panels let disabling win.
    const Case cases[] = {
        {true, false, false, false}, {false, true, true, true}, {true, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "disable " << c.shouldDisable << ", destroy " << c.shoulDestroy);
        auto& pop = panel<ScaleSizeAlpha>("Pop", [&](ScaleSizeAlpha& s) {
            popUp(s);
            s.shouldDisable = c.shouldDisable;
            s.shoulDestroy = c.shoulDestroy;
        });
        Ref<platform::GameObject> object(&pop.gameObject());
        run(0.5f);
        EXPECT_TRUE(object->activeSelf());
        if (c.shouldDisable) {
            run(0.15f);
            // An empty Ref is accepted as well, because the row with both flags has destroyed its
            // object by now.
            EXPECT_TRUE(!object || !object->activeSelf()) << "deactivated as the pop-up ends";
        } else {
            run(0.2f);
        }
        EXPECT_EQ(!object, c.destroyed);
        if (object) world.destroy(*object);
        step();
    }
}

TEST_F(MotionTest, ExitStaysThenShrinksAndHides) {
    auto& pop = panel<ScaleSizeAlpha>("Pop", [](ScaleSizeAlpha& s) {
        popUp(s);
        // The down scale serves twice: the reset starts the pop-up from 0.2, and the exit shrinks
        // back to it.
        s.scaleVectorDown = glm::vec3(0.2f);
        s.shouldGoScaleDown = true;
        s.tweenDownType = Ease::InCubic;
        s.timeToStay = 1;
    });
    run(0.6f);
    EXPECT_EQ(scaleOf(pop), glm::vec3(1));
    // The pop-up ends near 0.6 s and stays 1 s, so 1.5 s is still full size, 1.85 s is 0.25 s into
    // the shrink, and 2.15 s is past its end at 2.1 s.
    run(0.9f);
    EXPECT_EQ(scaleOf(pop), glm::vec3(1)) << "stays";
    run(0.35f);
    EXPECT_TRUE(onCurve(scaleOf(pop).x, 1, 0.2f, Ease::InCubic, 0.25f, 0.5f));
    EXPECT_TRUE(pop.gameObject().activeSelf());
    run(0.3f);
    EXPECT_EQ(scaleOf(pop), glm::vec3(0.2f));
    // The exit hides the object by itself, since shouldDisable was not set.
    EXPECT_FALSE(pop.gameObject().activeSelf());
}

TEST_F(MotionTest, PulseGoesUpWithItsEaseAndDownLinearlyWithoutEnd) {
    auto& pop = panel<ScaleSizeAlpha>("Pop", [](ScaleSizeAlpha& s) {
        popUp(s);
        s.scaleVectorDown = glm::vec3(0.5f);
        s.shouldRepeat = true;
        s.tweenType = Ease::OutQuad;
    });
    // Uses up the delay, so that each pass of the loop begins at the bottom of the pulse.
    run(0.1f);
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        run(0.25f);
        EXPECT_TRUE(onCurve(scaleOf(pop).x, 0.5f, 1, Ease::OutQuad, 0.25f, 0.5f));
        run(0.5f);
        EXPECT_TRUE(onCurve(scaleOf(pop).x, 1, 0.5f, Ease::Linear, 0.25f, 0.5f));
        // One pass covers 0.25 + 0.5 + 0.25 = 1 s, exactly one rise and one fall. Three passes
        // would expose a pulse that drifts by more than onCurve allows.
        run(0.25f);
    }
}

TEST_F(MotionTest, PauseElementResumesTimeThenFreezesItAndPulsesOnRealTime) {
    Time::timeScale(0);
    auto& pop = panel<ScaleSizeAlpha>("Pause", [](ScaleSizeAlpha& s) {
        popUp(s);
        s.scaleVectorDown = glm::vec3(0.5f);
        s.isPausePanel = true;
        s.playOnPause = true;
        s.shouldRepeat = true;
    });
    EXPECT_EQ(Time::timeScale(), 1);
    // The pop-up ends near 0.6 s and freezes the clock; from there the pulse can continue only
    // because playOnPause puts it on real time.
    run(0.65f);
    EXPECT_EQ(Time::timeScale(), 0) << "frozen once popped up";
    run(0.25f);
    // 0.9 s of running less 0.6 s is 0.3 s into the fall. The next check, at 1.2 s, is 0.6 s after
    // the pop-up, hence 0.1 s into the following rise.
    EXPECT_TRUE(onCurve(scaleOf(pop).x, 1, 0.5f, Ease::Linear, 0.3f, 0.5f));
    run(0.3f);
    EXPECT_TRUE(onCurve(scaleOf(pop).x, 0.5f, 1, Ease::Linear, 0.1f, 0.5f));
}

TEST_F(MotionTest, AlphaFadeStepsInPhysicsStepsAndHolds) {
    struct Case {
        bool shouldIncrease;
        float startAlpha;
        int steps;
        float low, high;
    };
    // The fade in takes 18 steps from 0 to 0.9, or 0.05 each. The fade out takes 15 steps from 1
    // to about -0.05, or 0.07 each: 14 steps leave 0.02, still above zero, so one more follows and
    // overshoots. The ranges absorb float rounding.
    const Case cases[] = {{true, 0, 18, 0.9f, 0.91f}, {false, 1, 15, -0.06f, -0.04f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shouldIncrease ? "fade in" : "fade out");
        platform::Image& picture = image("Picture", {10, 10});
        picture.colour = {1, 0.5f, 0.25f, c.startAlpha};
        auto& pop = panel<ScaleSizeAlpha>("Fader", [&](ScaleSizeAlpha& s) {
            popUp(s);
            s.shouldChangeAPlha = true;
            s.shouldIncrease = c.shouldIncrease;
            s.sprite = &picture;
        });
        int changes = 0;
        for (int i = 0; i < 100; ++i) {
            const float before = picture.colour.a;
            step(1, 0.02f);
            // Counting the frames that changed alpha, out of many more than the fade needs, checks
            // both its length and that it then holds.
            if (picture.colour.a != before) ++changes;
        }
        EXPECT_EQ(changes, c.steps);
        EXPECT_GE(picture.colour.a, c.low);
        EXPECT_LE(picture.colour.a, c.high);
        EXPECT_EQ(glm::vec3(picture.colour), glm::vec3(1, 0.5f, 0.25f));

        Time::timeScale(0);
        // For the faded-in picture this turns the fade downward, so alpha staying at 0.9 or more
        // over 20 frames shows that it waits for game time.
        pop.slideOut();
        step(20, 0.02f);
        EXPECT_GE(picture.colour.a, c.low) << "the fade waits while frozen";
        Time::timeScale(1);
        world.destroy(picture.gameObject());
        world.destroy(pop.gameObject());
        step();
    }
}

TEST_F(MotionTest, ExitTurnsAFadeInIntoAFadeOut) {
    platform::Image& picture = image("Picture", {10, 10});
    auto& pop = panel<ScaleSizeAlpha>("Fader", [&](ScaleSizeAlpha& s) {
        popUp(s);
        s.shouldChangeAPlha = true;
        s.shouldIncrease = true;
        s.sprite = &picture;
    });
    step(30, 0.02f);
    EXPECT_GT(picture.colour.a, 0.5f);
    pop.slideOut();
    // At 0.07 a step even a full alpha of 1 passes zero in 15 steps, so 30 are enough.
    step(30, 0.02f);
    EXPECT_LE(picture.colour.a, 0);
}

TEST_F(MotionTest, ScaleRepeatePulsesUntilDisabled) {
    auto& pulse = panel<ScaleRepeate>("Pulse", [](ScaleRepeate& r) {
        r.scaleVectorUp = glm::vec3(2);
        r.scaleVectorDown = glm::vec3(1);
        r.delay = 0.3f;
        r.shouldRepeat = true;
        r.tweenType = Ease::InOutQuad;
    });
    run(0.25f);
    EXPECT_EQ(scaleOf(pulse), glm::vec3(1));
    run(0.3f);
    // 0.55 s less the 0.3 s delay is the middle of the first rise. Each further half second lands
    // in the middle of the next phase, and the same ease shapes both directions.
    EXPECT_TRUE(onCurve(scaleOf(pulse).x, 1, 2, Ease::InOutQuad, 0.25f, 0.5f));
    run(0.5f);
    EXPECT_TRUE(onCurve(scaleOf(pulse).x, 2, 1, Ease::InOutQuad, 0.25f, 0.5f));
    run(0.5f);
    EXPECT_TRUE(onCurve(scaleOf(pulse).x, 1, 2, Ease::InOutQuad, 0.25f, 0.5f));

    pulse.gameObject().setActive(false);
    // The scale is between 1 and 2 here, so a pulse that kept running would be noticed.
    const glm::vec3 stoppedAt = scaleOf(pulse);
    run(1);
    EXPECT_EQ(scaleOf(pulse), stoppedAt);
}

TEST_F(MotionTest, ScaleRepeateWithoutRepeatScalesUpOnceAndMayHide) {
    auto& once = panel<ScaleRepeate>("Once", [](ScaleRepeate& r) {
        r.scaleVectorUp = glm::vec3(3);
        r.shouldDisable = true;
    });
    run(0.45f);
    EXPECT_TRUE(once.gameObject().activeSelf());
    run(0.15f);
    EXPECT_EQ(scaleOf(once), glm::vec3(3));
    EXPECT_FALSE(once.gameObject().activeSelf());
}

// Installs a preferences store and a recording haptics backend before each test and takes both
// down afterwards in reverse order, because they are static and would otherwise carry over to
// later tests.
class TextTest : public MotionTest {
  protected:
    TextTest() {
        platform::Prefs::open(":memory:");
        platform::Haptics::useBackend(std::make_unique<platform::RecordingHaptics>());
    }
    ~TextTest() override {
        platform::Haptics::useBackend(nullptr);
        platform::Prefs::close();
    }

    static const std::vector<platform::HapticStrength>& pulses() {
        // Casting to a reference throws if another backend is installed, instead of yielding null.
        // The returned list belongs to the backend, so it must not be kept beyond the fixture.
        return dynamic_cast<platform::RecordingHaptics&>(platform::Haptics::backend()).pulses();
    }

    TextScaleAnimation& text(bool hasHeptic) {
        return panel<TextScaleAnimation>("Text", [&](TextScaleAnimation& t) {
            // The three sizes differ so that a scale reading identifies the phase, and speed is
            // the length in seconds of the growth and of each shake.
            t.SizeUp = glm::vec3(1.5f);
            t.SizeDown = glm::vec3(0.5f);
            t.SizeShake = glm::vec3(1.2f);
            t.tweenSizeType = Ease::OutBack;
            t.tweenShakeType = Ease::Linear;
            t.speed = 0.3f;
            t.hasHeptic = hasHeptic;
        });
    }
};

TEST_F(TextTest, GrowsShakesTwiceWaitsShrinksAndHides) {
    TextScaleAnimation& shown = text(false);
    EXPECT_EQ(scaleOf(shown), glm::vec3(0.5f));
    run(0.15f);
    EXPECT_TRUE(onCurve(scaleOf(shown).x, 0.5f, 1.5f, Ease::OutBack, 0.15f, 0.3f));
    run(0.3f);
    EXPECT_TRUE(onCurve(scaleOf(shown).x, 1.5f, 1.2f, Ease::Linear, 0.15f, 0.3f)) << "first run";
    run(0.3f);
    // The second shake starts again from 1.5, not from the 1.2 where the first one ended, so the
    // same curve applies.
    EXPECT_TRUE(onCurve(scaleOf(shown).x, 1.5f, 1.2f, Ease::Linear, 0.15f, 0.3f)) << "second run";
    run(0.3f);
    // Growth and two shakes take 3 x 0.3 = 0.9 s, and at 1.05 s the text still holds its shake
    // size. The return to 0.5 therefore falls between 1.05 s and 1.25 s.
    EXPECT_EQ(scaleOf(shown), glm::vec3(1.2f)) << "waits before the shrink";
    run(0.1f);
    EXPECT_TRUE(shown.gameObject().activeSelf());
    run(0.1f);
    EXPECT_EQ(scaleOf(shown), glm::vec3(0.5f));
    EXPECT_FALSE(shown.gameObject().activeSelf());

    shown.gameObject().setActive(true);
    EXPECT_EQ(scaleOf(shown), glm::vec3(0.5f));
    run(0.15f);
    EXPECT_GT(scaleOf(shown).x, 0.5f) << "every showing plays again";
}

TEST_F(TextTest, HeavyPulseOnlyWhenVibrationIsOn) {
    struct Case {
        bool hasHeptic;
        int canVibrate;
        bool pulse;
    };
    // The preference must be exactly 1: the row with 2 expects no pulse although the value is
    // non-zero.
    const Case cases[] = {{true, 1, true}, {true, 0, false}, {true, 2, false}, {false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "hasHeptic " << c.hasHeptic << ", CanVibrate " << c.canVibrate);
        PreferenceManager::CanVibrate(c.canVibrate);
        // The recorder keeps its pulses across cases, so each case compares with the count at its
        // own start.
        const std::size_t before = pulses().size();
        TextScaleAnimation& shown = text(c.hasHeptic);
        run(0.25f);
        EXPECT_EQ(pulses().size(), before) << "not before it has grown";
        run(0.1f);
        // Must stop the test on a mismatch, since back() on an empty list is undefined.
        ASSERT_EQ(pulses().size(), before + (c.pulse ? 1 : 0));
        if (c.pulse) {
            EXPECT_EQ(pulses().back(), platform::HapticStrength::Heavy);
        }
        world.destroy(shown.gameObject());
        step();
    }
}

TEST_F(TextTest, HidingCancelsTheSequence) {
    TextScaleAnimation& shown = text(false);
    // Half way through the first shake, between two sizes, so any later phase would change the
    // scale.
    run(0.45f);
    shown.gameObject().setActive(false);
    const glm::vec3 stoppedAt = scaleOf(shown);
    run(2);
    EXPECT_EQ(scaleOf(shown), stoppedAt);
}

TEST_F(MotionTest, ShakeItRunsItsRepeatsFromTheDownScale) {
    auto& shake = panel<UIShake>("Shake", [](UIShake& s) {
        s.scaleDown = glm::vec3(0.8f);
        s.scaleUp = glm::vec3(1.2f);
        s.timeToShate = 0.2f;
        s.repeateCount = 3;
        s.easeType = Ease::OutSine;
    });
    run(0.5f);
    EXPECT_EQ(scaleOf(shake), glm::vec3(1)) << "nothing on enable";

    shake.ShakeIt();
    // ShakeIt applies the down scale immediately, before a frame passes.
    EXPECT_EQ(scaleOf(shake), glm::vec3(0.8f));
    for (int runIndex = 0; runIndex < 3; ++runIndex) {
        run(0.1f);
        // Each repeat climbs from 0.8 to 1.2 again instead of swinging back, so the same curve is
        // expected at the middle of all three, and the last one leaves the object at 1.2 rather
        // than at 1.
        EXPECT_TRUE(onCurve(scaleOf(shake).x, 0.8f, 1.2f, Ease::OutSine, 0.1f, 0.2f)) << runIndex;
        run(0.1f);
    }
    run(0.1f);
    EXPECT_EQ(scaleOf(shake), glm::vec3(1.2f));
}

TEST_F(MotionTest, RotateMeSpinsOnGameTime) {
    auto& spin = panel<RotateMe>("Spin");
    run(1);
    const glm::quat turned = spin.transform().localRotation();
    // The default speed is 20 degrees a second. One frame turns it by a third of a degree, so the
    // tolerance of 0.5 covers a single frame of difference.
    EXPECT_NEAR(glm::degrees(glm::angle(turned)), 20, 0.5f);
    EXPECT_NEAR(glm::axis(turned).z, 1, 1e-4f);

    Time::timeScale(0);
    run(1);
    EXPECT_EQ(spin.transform().localRotation(), turned);
}

TEST_F(MotionTest, LookAtObjectFacesItsTargetOrTheMainCamera) {
    platform::GameObject& camera = world.createObject("Camera");
    camera.addComponent<platform::SceneCamera>();
    camera.transform().position({0, 0, -10});
    platform::GameObject& marker = world.createObject("Marker");
    marker.transform().position({10, 0, 0});

    platform::GameObject& billboard = world.createObject("Billboard");
    billboard.addComponent<LookAtObject>();
    platform::GameObject& pointer = world.createObject("Pointer");
    pointer.addComponent<LookAtObject>()->target = &marker.transform();
    step();
    // Without a target the object faces the camera, which lies at z -10 from the origin. Both
    // forward vectors have unit length, so a distance near zero means the same direction.
    EXPECT_NEAR(glm::distance(billboard.transform().forward(), glm::vec3(0, 0, -1)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(pointer.transform().forward(), glm::vec3(1, 0, 0)), 0, 1e-4f);

    // Moving the camera after the first frame checks that the facing is updated continually and
    // not fixed once.
    camera.transform().position({-10, 0, 0});
    step();
    EXPECT_NEAR(glm::distance(billboard.transform().forward(), glm::vec3(-1, 0, 0)), 0, 1e-4f);
}

TEST_F(MotionTest, DestroyRemovesItsObjectAfterItsTime) {
    platform::GameObject& doomed = world.createObject("Doomed");
    doomed.addComponent<Destroy>()->timeToDestroy = 0.5f;
    Ref<platform::GameObject> object(&doomed);
    run(0.45f);
    // 0.45 s and 0.55 s lie on either side of the 0.5 s lifetime.
    EXPECT_TRUE(object);
    run(0.1f);
    EXPECT_FALSE(object);
}

}  // namespace
