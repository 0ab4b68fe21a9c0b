/*
 * Drives a Joystick through pointer events, input axes and named presses and checks its axes, held
 * state and knob. A held pointer takes precedence over the input axes, and letting go hands
 * control back to them. Pointer positions are screen pixels with y down, while Vertical is
 * positive upwards, so the signs differ.
 */
#include <gtest/gtest.h>

#include "platform/ui/joystick.h"
#include "platform/ui/ui_input.h"
#include "ui_fixture.h"

using namespace platform;

namespace {

class JoystickTest : public UiTest {
  protected:
    JoystickTest() {
        base = &element("Stick", {300, 300}, {-300, -600});
        stick = base->gameObject().addComponent<Joystick>();
        stick->knob = &element(base->gameObject(), "Knob", {100, 100});
        // Valid for the screen size at this moment; a test that changes the size has to read it
        // again.
        centre = base->screenCentre();
    }

    RectTransform* base = nullptr;
    Joystick* stick = nullptr;
    glm::vec2 centre{0};
};

TEST_F(JoystickTest, PointerDragDeflectsWithinTheRangeAndReleaseReturnsToExactlyZero) {
    EXPECT_EQ(stick->Horizontal(), 0.0f);
    EXPECT_EQ(stick->Vertical(), 0.0f);

    UiInput::pointerDown(centre, 3);
    EXPECT_TRUE(stick->held());
    EXPECT_EQ(stick->axes(), glm::vec2(0));

    UiInput::pointerMove(centre + glm::vec2(100, 0), 3);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1.0f);
    EXPECT_EQ(stick->Vertical(), 0.0f);

    // Beyond the range (screen y points down): kept on the unit circle, direction unchanged.
    UiInput::pointerMove(centre + glm::vec2(300, -400), 3);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.6f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.8f);
    // The knob follows the limited deflection, not the pointer: 0.6 and 0.8 times the range of
    // 100. The pointer itself is 500 away, and 300 / 500 gives the 0.6.
    EXPECT_NEAR(stick->knob->anchoredPosition().x, 60, 1e-3);
    EXPECT_NEAR(stick->knob->anchoredPosition().y, 80, 1e-3);

    UiInput::pointerMove(centre + glm::vec2(-50, 0), 4);  // another finger does not move it
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.6f);

    UiInput::pointerUp(centre + glm::vec2(300, -400), 3);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->Horizontal(), 0.0f);
    EXPECT_EQ(stick->Vertical(), 0.0f);
    EXPECT_EQ(stick->knob->anchoredPosition(), glm::vec2(0));
}

TEST_F(JoystickTest, RangeIsInCanvasUnits) {
    Canvas::setScreenSize(540, 960);
    centre = base->screenCentre();
    // At half scale 50 pixels are 100 canvas units, the full range, and the press alone deflects
    // the stick without a move.
    UiInput::pointerDown(centre + glm::vec2(0, -50));
    EXPECT_EQ(stick->Horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 1.0f);
    stick->gameObject().setActive(false);  // hiding the stick lets go of it
    EXPECT_EQ(stick->axes(), glm::vec2(0));
    stick->gameObject().setActive(true);
    EXPECT_FALSE(stick->held());
}

TEST_F(JoystickTest, FollowsInputAxesWhileNoPointerHoldsIt) {
    Input::joystickAxes({0, 1});
    EXPECT_EQ(stick->axes(), glm::vec2(0, 1));
    Input::joystickAxes({1, 1});  // a keyboard diagonal is no faster than a straight line
    // {1, 1} is scaled to length 1, about 0.7071 each way, which puts the knob at 70.71 of 100.
    EXPECT_NEAR(glm::length(stick->axes()), 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(stick->Horizontal(), stick->Vertical());
    step();
    EXPECT_NEAR(stick->knob->anchoredPosition().x, 70.71f, 0.01f);

    UiInput::pointerDown(centre + glm::vec2(-50, 0));  // the pointer wins while it holds
    EXPECT_FLOAT_EQ(stick->Horizontal(), -0.5f);
    EXPECT_EQ(stick->Vertical(), 0.0f);
    UiInput::pointerUp(centre);
    EXPECT_FLOAT_EQ(stick->Horizontal(), stick->Vertical());

    Input::joystickAxes({0, 0});
    EXPECT_EQ(stick->axes(), glm::vec2(0));

    // A press by object name holds the stick without any position, so the axes stay at zero.
    Input::pressNamed().raise("Stick");
    EXPECT_TRUE(stick->held());
    EXPECT_EQ(stick->axes(), glm::vec2(0));
    Input::releaseNamed().raise("Stick");
    EXPECT_FALSE(stick->held());
}

}  // namespace
