/*
 * Drives the panel and button tweens frame by frame and checks where they stand before, during and
 * after a move. Panels come from MotionTest::panel, which sets fields before the first enable,
 * because enabling is what resets the position and starts the slide-in. Mid-move positions go
 * through onCurve, which forgives three frames either way, while end positions are read after
 * running a little past the tween's length. The time scale is static state that the tests set by
 * hand, and ButtonTest adds a marker and a hidden button for the delayed moves down and up.
 */
#include <gtest/gtest.h>

#include "motion/PanelSlideInAnim.h"
#include "motion/PanelSlideUpAnim.h"
#include "motion/ScaleSizeAlpha.h"
#include "motion/SettingButtonTween.h"
#include "motion_fixture.h"
#include "platform/object/ref.h"

using platform::Ease;
using platform::Ref;
using platform::Time;

namespace {

TEST_F(MotionTest, HorizontalSlideJumpsToResetSlidesInWithItsEaseAndOutToTheOtherSide) {
    auto& slide = panel<PanelSlideInAnim>("Panel");
    EXPECT_EQ(localOf(slide).x, -500);

    run(0.25f);
    EXPECT_TRUE(onCurve(localOf(slide).x, -500, 0, Ease::Spring, 0.25f, 0.5f));
    run(0.35f);
    EXPECT_EQ(localOf(slide).x, 0);

    slide.SlideOut();
    run(0.6f);
    EXPECT_EQ(localOf(slide).x, 500);
    EXPECT_TRUE(slide.gameObject().activeSelf());
}

TEST_F(MotionTest, SlidesRunOnRealTimeOnlyWhenAskedTo) {
    struct Case {
        bool playOnPause;
        float timeScale;
        bool moves;
    };
    // Only the second case holds the panels still: the game is frozen and playOnPause is off. With
    // playOnPause on, a time scale of 0 makes no difference.
    const Case cases[] = {{false, 1, true}, {false, 0, false}, {true, 0, true}, {true, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "playOnPause " << c.playOnPause << ", time scale " << c.timeScale);
        Time::timeScale(c.timeScale);
        auto& across = panel<PanelSlideInAnim>("Across", [&](PanelSlideInAnim& p) {
            p.shouldPlayOnPause = c.playOnPause;
            p.tweenType = Ease::OutQuad;
        });
        auto& up = panel<PanelSlideUpAnim>("Up", [&](PanelSlideUpAnim& p) {
            p.shouldPlayOnPause = c.playOnPause;
            p.targetPointY = 100;
        });
        run(0.6f);
        // A panel that may not move still jumps to its reset position when enabled, so it waits at
        // -500 or -600 and not at the 0 where it was created.
        EXPECT_EQ(localOf(across).x, c.moves ? 0 : -500);
        EXPECT_EQ(localOf(up).y, c.moves ? 100 : -600);

        across.SlideOut();
        up.SlideOut();
        run(0.6f);
        EXPECT_EQ(localOf(across).x, c.moves ? 500 : -500);
        // This slide goes back to the side it came from, so moving and frozen panels both end at
        // -600, unlike the horizontal one, which leaves at 500.
        EXPECT_EQ(localOf(up).y, -600);
        Time::timeScale(1);
        world.destroy(across.gameObject());
        world.destroy(up.gameObject());
        step();
    }
}

TEST_F(MotionTest, SlideOutEndsByDisablingOrDestroyingThePanel) {
    struct Case {
        bool shouldDisable, shouldDestroy;
        bool active, destroyed;
    };
    // With both flags set the panel is disabled and survives: disabling takes precedence over
    // destroying.
    const Case cases[] = {{false, false, true, false},
                          {true, false, false, false},
                          {false, true, false, true},
                          {true, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "disable " << c.shouldDisable << ", destroy " << c.shouldDestroy);
        auto& across = panel<PanelSlideInAnim>("Across", [&](PanelSlideInAnim& p) {
            p.shouldDisable = c.shouldDisable;
            p.shouldDestroy = c.shouldDestroy;
        });
        auto& up = panel<PanelSlideUpAnim>("Up", [&](PanelSlideUpAnim& p) {
            p.shouldDisable = c.shouldDisable;
            p.shouldDestroy = c.shouldDestroy;
        });
        // The component references dangle once their objects are destroyed, so the outcome is read
        // through Ref, which tests as empty after that.
        Ref<platform::GameObject> acrossObject(&across.gameObject()), upObject(&up.gameObject());
        run(0.6f);
        across.SlideOut();
        up.SlideOut();
        // The exit lasts 0.5 s, so at 0.4 s neither flag may have acted yet; the next 0.2 s carry
        // it past the end.
        run(0.4f);
        EXPECT_TRUE(acrossObject->activeSelf()) << "before the end";
        run(0.2f);
        for (const Ref<platform::GameObject>& object : {acrossObject, upObject}) {
            EXPECT_EQ(!object, c.destroyed);
            if (object) {
                EXPECT_EQ(object->activeSelf(), c.active);
            }
        }
        if (acrossObject) world.destroy(*acrossObject);
        if (upObject) world.destroy(*upObject);
        step();
    }
}

TEST_F(MotionTest, EveryShowingSlidesInAgainAfterTheDelay) {
    auto& slide = panel<PanelSlideInAnim>("Panel", [](PanelSlideInAnim& p) {
        p.delayToAnimate = 0.5f;
        p.targetPointX = 40;
    });
    // The delay ends at 0.5 s and the slide at 1.0 s, so 0.4 s is still waiting and 1.1 s in total
    // is finished.
    run(0.4f);
    EXPECT_EQ(localOf(slide).x, -500) << "waits out its delay";
    run(0.7f);
    EXPECT_EQ(localOf(slide).x, 40);

    slide.gameObject().setActive(false);
    slide.gameObject().setActive(true);
    // No frame has run since the panel was shown again: the jump happens inside setActive, and the
    // delay and slide then start over.
    EXPECT_EQ(localOf(slide).x, -500);
    run(1.1f);
    EXPECT_EQ(localOf(slide).x, 40);
}

TEST_F(MotionTest, HorizontalSlideMovesItsTargetOrItsOwnRectangle) {
    platform::RectTransform& other = element("Other", {10, 10}, {7, 3});
    auto& aimed =
        panel<PanelSlideInAnim>("Aimed", [&](PanelSlideInAnim& p) { p.targetTransform = &other; });
    auto& own = panel<PanelSlideInAnim>("Own");
    EXPECT_EQ(localOf(other).x, -500);
    EXPECT_EQ(localOf(other).y, 3) << "only x jumps";
    EXPECT_EQ(localOf(aimed).x, 0);
    EXPECT_EQ(localOf(own).x, -500);

    testing::internal::CaptureStderr();
    auto& lost = panel<PanelSlideInAnim>("Lost", [](PanelSlideInAnim& p) {
        p.isAttachedWithTarget = false;
        // Without the launch reset and with no rectangle to move, x has to stay 0 from creation
        // through the slide-out.
        p.shouldResetOnLaunch = false;
    });
    run(0.6f);
    lost.SlideOut();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Lost: PanelSlideInAnim.targetTransform is not set"), std::string::npos);
    EXPECT_EQ(localOf(lost).x, 0);
    EXPECT_EQ(localOf(other).x, 0);
    EXPECT_EQ(localOf(own).x, 0);
}

TEST_F(MotionTest, ReinitializeHidesOnlyTheTutorialPanel) {
    // The two panels differ only in their object's name, so it is the name that decides which one
    // Reinitialize hides.
    auto& tutorial = panel<PanelSlideInAnim>("Tut_Panel (2)");
    auto& plain = panel<PanelSlideInAnim>("Panel");
    run(0.2f);
    const float stoppedAt = localOf(tutorial).x;

    testing::internal::CaptureStderr();
    tutorial.Reinitialize();
    plain.Reinitialize();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("GOTTTTTTTTT"), std::string::npos);
    EXPECT_EQ(log.find("GOTTTTTTTTT"), log.rfind("GOTTTTTTTTT")) << "once, for the tutorial";

    EXPECT_FALSE(tutorial.gameObject().activeSelf());
    EXPECT_TRUE(plain.gameObject().activeSelf());
    run(0.5f);
    EXPECT_EQ(localOf(tutorial).x, stoppedAt) << "its tween is cancelled";
    EXPECT_EQ(localOf(plain).x, 0);
}

TEST_F(MotionTest, PausePanelResumesTimeAndHandsItsExitToTheScalePartner) {
    // Time is frozen before the pause panel appears, so the check for 1 right after its creation,
    // with no frame in between, shows that enabling it resumes the game.
    Time::timeScale(0);
    auto& partner = panel<ScaleSizeAlpha>("Partner", [](ScaleSizeAlpha& s) {
        s.isAttachedWithTarget = true;
        s.scaleVectorUp = glm::vec3(1);
        s.timeToStay = 0;
        s.shouldIncrease = true;
    });
    auto& up = panel<PanelSlideUpAnim>("Pause", [&](PanelSlideUpAnim& p) {
        p.isPausePanel = true;
        p.scaleAnim = &partner;
        p.tweenType = Ease::InOutSine;
    });
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(localOf(up).y, -600);
    run(0.25f);
    EXPECT_TRUE(onCurve(localOf(up).y, -600, 0, Ease::InOutSine, 0.25f, 0.5f));
    run(0.5f);
    EXPECT_EQ(localOf(up).y, 0);
    EXPECT_EQ(scaleOf(partner), glm::vec3(1));

    up.SlideOut();
    EXPECT_FALSE(partner.shouldIncrease) << "the partner's exit starts with the slide-out";
    run(0.25f);
    EXPECT_TRUE(onCurve(localOf(up).y, 0, -600, Ease::InOutSine, 0.25f, 0.5f));
    EXPECT_TRUE(onCurve(scaleOf(partner).x, 1, 0, Ease::Linear, 0.25f, 0.5f));
    run(0.35f);
    EXPECT_EQ(localOf(up).y, -600);
    EXPECT_FALSE(partner.gameObject().activeSelf());
}

// Starts each test with a hidden button at y 900 and its marker at y 300. The members below are
// initialised before the constructor body runs, so the body can use both objects.
class ButtonTest : public MotionTest {
  protected:
    ButtonTest() {
        marker.transform().position({540, 300, 0});
        button.transform().position({540, 900, 0});
        button.setActive(false);
        tween = button.addComponent<SettingButtonTween>();
        tween->target = &marker.transform();
        tween->timeToTween = 0.5f;
        tween->tweenType = Ease::OutBack;
        tween->tweenTypeUp = Ease::InQuad;
        tween->delay = 0.2f;
        tween->delayUp = 0.3f;
        button.setActive(true);
        step();
        button.setActive(false);
    }

    platform::GameObject& marker = world.createObject("Marker");
    platform::GameObject& button = element("Button", {100, 100}).gameObject();
    SettingButtonTween* tween = nullptr;
};

TEST_F(ButtonTest, GoDownShowsTheButtonThenMovesItToTheMarker) {
    tween->GoDown();
    run(0.15f);
    EXPECT_FALSE(button.activeSelf()) << "waits out its delay";
    run(0.1f);
    EXPECT_TRUE(button.activeSelf());
    run(0.25f);
    // At 0.5 s in total, 0.2 s of it delay, the move is about 0.3 s old, which the three frames of
    // leeway around 0.25 s take in.
    EXPECT_TRUE(onCurve(button.transform().position().y, 900, 300, Ease::OutBack, 0.25f, 0.5f));
    run(0.3f);
    EXPECT_EQ(button.transform().position(), glm::vec3(540, 300, 0));

    tween->GoUp();
    run(0.5f);
    EXPECT_TRUE(onCurve(button.transform().position().y, 300, 900, Ease::InQuad, 0.2f, 0.5f));
    run(0.35f);
    EXPECT_EQ(button.transform().position(), glm::vec3(540, 900, 0));
    EXPECT_FALSE(button.activeSelf());
}

TEST_F(ButtonTest, MovesWaitWhileTheGameIsFrozen) {
    Time::timeScale(0);
    tween->GoDown();
    // A full second of real time outlasts the 0.2 s delay, so a hidden button shows that the delay
    // counts game time.
    run(1);
    EXPECT_FALSE(button.activeSelf());
    Time::timeScale(1);
    run(0.3f);
    Time::timeScale(0);
    const glm::vec3 frozenAt = button.transform().position();
    run(1);
    EXPECT_TRUE(button.activeSelf());
    EXPECT_EQ(button.transform().position(), frozenAt);
}

// A phone turned while the button is on its way: the marker, anchored to the screen's top-left
// corner, moves with the new layout, and the button ends on it rather than where it used to be.
TEST_F(ButtonTest, ATurnOfTheScreenOnTheWayDownEndsOnTheMarkerWhereItIsNow) {
    platform::RectTransform& corner = element("Corner", {140, 140});
    corner.anchorMin({0, 1});
    corner.anchorMax({0, 1});
    corner.anchoredPosition({100, -420});
    tween->target = &corner.transform();
    tween->GoDown();
    // About 0.2 s of the 0.5 s move has run when the screen turns, and the further 0.5 s is enough
    // to finish it.
    run(0.4f);
    platform::Canvas::setScreenSize(1920, 1080);
    run(0.5f);
    const glm::vec3 now = corner.transform().position();
    EXPECT_LT(glm::distance(button.transform().position(), now), 0.01f)
        << "ended at " << button.transform().position().x << ", " << button.transform().position().y
        << "; the marker is at " << now.x << ", " << now.y;
}

}  // namespace
