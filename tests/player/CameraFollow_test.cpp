/*
 * Checks the camera and the controllers that hand it over, by stepping the level of the shared
 * fixture a set number of frames and reading positions and flags. Following is judged only after
 * enough frames for the camera to settle, at an offset of (0, 10, -10) from the target, or (0, 13,
 * -13) when zoomed out. The flight to a golden circle depends on game time and takes control from
 * the player, while the flight to a fixed position must also run at time scale 0. The intro tests
 * drive their controllers by message or direct call and check what these switch on.
 */
#include "player/CameraFollow.h"

#include <gtest/gtest.h>

#include "core/ReferenceLinker.h"
#include "level_fixture.h"
#include "platform/graphics/scene_camera.h"
#include "platform/loop/time.h"
#include "player/ChestIntroController.h"
#include "player/IntroAnimationController.h"
#include "services/AdsManager.h"

using platform::GameObject;

namespace {

class CameraTest : public LevelTest {
  protected:
    glm::vec3 cameraAt() const { return cameraFollow->transform().position(); }
};

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, FollowsAboveAndBehindAndPullsBackWhileZoomedOut) {
    GameObject& target = world.createObject("Target");
    target.transform().position({2, 1, 5});
    cameraFollow->target = &target.transform();
    step(90);
    // The target at (2, 1, 5) plus the offset (0, 10, -10) gives (2, 11, -5). Ninety frames, or
    // 1.5 s, leave time for the smoothing to come within 0.01.
    expectNear(cameraAt(), {2, 11, -5}, 0.01f);

    cameraFollow->ZoomOut(true);
    step(90);
    expectNear(cameraAt(), {2, 14, -8}, 0.01f);

    platform::Time::timeScale(0);
    // The position is read after time has stopped and before the target moves by 4 in x, so the
    // tight tolerance below catches even a small step of following.
    const glm::vec3 paused = cameraAt();
    target.transform().position({6, 1, 5});
    step(30);
    expectNear(cameraAt(), paused, 1e-6f);
}

TEST_F(CameraTest, GoldenCircleFlightHoldsThePlayerThenHandsControlBack) {
    PlayerController& player = makePlayer({action(ACTION_TYPE::PUKE, 4)});
    GameObject& circle = world.createObject("GoldenCircle");
    circle.transform().position({0, 0, 20});
    // With no target at the start, the later check on the target shows that the flight itself sets
    // it when it ends.
    cameraFollow->target = nullptr;
    player.goldenCircleObject = &circle.transform();
    // The enable step decides on the flight.
    player.gameObject().setActive(false);
    player.gameObject().setActive(true);

    // The stick stays deflected through the whole flight, so the x position tells at any moment
    // whether the player has control.
    platform::Input::joystickAxes({1, 0});
    step(60 + 90 + 5);
    // The usual offset applied to the circle at (0, 0, 20) gives (0, 10, 10).
    expectNear(cameraAt(), {0, 10, 10}, 0.01f);
    EXPECT_NEAR(player.transform().position().x, 0, 1e-4f) << "input is ignored during the flight";

    // This brings the total to 255 frames, or 4.25 s, just before control returns. The next 30
    // frames cross 4.3 s and leave about 27 for walking, enough to pass x = 2.
    step(100);
    EXPECT_FALSE(cameraFollow->target);
    EXPECT_NEAR(player.transform().position().x, 0, 1e-4f);
    step(30);
    EXPECT_EQ(cameraFollow->target.get(), &player.transform());
    EXPECT_GT(player.transform().position().x, 2) << "control is back after 4.3 s";
    platform::Input::joystickAxes({0, 0});
}

TEST_F(CameraTest, PositionFlightRunsInRealTimeAndReturns) {
    cameraFollow->transform().position({0, 10, -10});
    GameObject& lookout = world.createObject("Lookout");
    lookout.transform().position({5, 20, 30});
    // Game time stands still for both legs, so a flight that counted scaled time would never leave
    // its starting point.
    platform::Time::timeScale(0);

    cameraFollow->MoveCameraToPosition(lookout.transform());
    step(92);
    expectNear(cameraAt(), {5, 20, 30}, 1e-3f);
    cameraFollow->MoveCameraBack();
    step(92);
    expectNear(cameraAt(), {0, 10, -10}, 1e-3f);
}

TEST_F(CameraTest, IntroEventsFireAtItsStartAndAtTheEndIntroMessage) {
    GameObject& intro = world.createObject("Intro");
    auto& controller = *intro.addComponent<IntroAnimationController>();
    int started = 0, ended = 0;
    controller.OnIntroStarted.listeners().add(this, [&] { ++started; });
    controller.OnIntroEnded.listeners().add(this, [&] { ++ended; });
    GameObject& eater = world.createObject("Eater");
    // The message starts at a child, so it reaches the controller only by travelling up the parent
    // chain.
    eater.transform().setParent(&intro.transform());

    step(1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 0);
    eater.sendMessageUpwards("EndIntro");
    EXPECT_EQ(ended, 1);
}

TEST_F(CameraTest, ChestIntroHandsOverToPlay) {
    GameObject& linkerObject = world.createObject("ReferenceLinker");
    auto* ads = linkerObject.addComponent<AdsManager>();
    linkerObject.addComponent<ReferenceLinker>()->adsManager = ads;
    hub->isBonusLevel = true;

    GameObject& cameraObject = cameraFollow->gameObject();
    auto& view = *cameraObject.addComponent<platform::SceneCamera>();
    // The view, the canvas and the character all start switched off, so the checks at the end can
    // only pass if the hand-over switches them on.
    view.enabled(false);
    GameObject& canvas = world.createObject("Canvas");
    GameObject& character = world.createObject("Character");
    canvas.setActive(false);
    character.setActive(false);
    GameObject& intro = world.createObject("ChestIntro");
    auto& chest = *intro.addComponent<ChestIntroController>();
    chest.camera = &cameraObject;
    chest.canvas = &canvas;
    chest.character = &character;

    chest.EnableCamera();
    EXPECT_TRUE(view.enabled());
    EXPECT_TRUE(canvas.activeSelf());
    EXPECT_TRUE(character.activeSelf());
    EXPECT_FALSE(intro.activeSelf());
    EXPECT_EQ(hub->AdsManager.get(), ads) << "play started";
}

}  // namespace
