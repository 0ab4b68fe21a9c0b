#include <gtest/gtest.h>

#include <cmath>

#include "level_fixture.h"
#include "platform/loop/time.h"

using platform::GameObject;

namespace {

// The opening flight to the golden circle and back: it suspends the follow, eases out along a
// sine and runs on game time.
class GoldenSpotFlight : public LevelTest {
  protected:
    GoldenSpotFlight() {
        player = &makePlayer({action(ACTION_TYPE::PUKE, 4)});
        player->transform().position({4, 0, 0});
        GameObject& circle = world.createObject("GoldenCircle");
        circle.transform().position({0, 0, 20});
        spot = &circle.transform();
        step(90);  // the camera settles above and behind the character
    }

    glm::vec3 cameraAt() const { return cameraFollow->transform().position(); }

    // Ease-out sine from a to b at fraction t of the way.
    static glm::vec3 outSine(glm::vec3 a, glm::vec3 b, float t) {
        return a + (b - a) * std::sin(t * glm::half_pi<float>());
    }

    PlayerController* player = nullptr;
    platform::Transform* spot = nullptr;
};

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(GoldenSpotFlight, TheFollowWaitsWhileTheCameraEasesOutToTheCircleAndBack) {
    const glm::vec3 start = cameraAt();
    const glm::vec3 above(0, 10, 10);
    cameraFollow->MoveToGoldenSpot(*spot);
    // The character moves meanwhile; the camera does not follow it.
    player->transform().position({-6, 0, 3});
    step(45);
    expectNear(cameraAt(), outSine(start, above, 0.5f), 0.02f);
    step(45 + 18);
    expectNear(cameraAt(), above, 0.01f);

    const glm::vec3 back(-6, 10, -7);
    step(45);
    expectNear(cameraAt(), outSine(above, back, 0.5f), 0.02f);
    step(46);
    expectNear(cameraAt(), back, 0.02f);
    EXPECT_EQ(cameraFollow->target.get(), &player->transform());
}

TEST_F(GoldenSpotFlight, APauseHoldsTheFlightWhereItIs) {
    cameraFollow->MoveToGoldenSpot(*spot);
    step(30);
    const glm::vec3 paused = cameraAt();
    platform::Time::timeScale(0);
    step(120);
    expectNear(cameraAt(), paused, 1e-5f);
    platform::Time::timeScale(1);
    step(61);
    expectNear(cameraAt(), {0, 10, 10}, 0.01f);
}

}  // namespace
