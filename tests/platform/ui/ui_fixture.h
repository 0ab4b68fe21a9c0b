/*
 * Gives UI tests a ready canvas, short calls that create placed elements and images in the world,
 * and a rectangle comparison with a tolerance. image() builds on element(), and the overloads
 * without a parent hang their object under the shared canvas. Screen size and joystick axes are
 * set through static calls, so the destructor puts them back for the next test.
 */
#pragma once

#include <string>

#include "platform/app/input.h"
#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

// A world with one 1080 x 1920 canvas and helpers that hang elements under it.
class UiTest : public EngineTest {
  protected:
    // makeCanvas uses the inherited world, which is ready here because base classes are
    // constructed before members.
    UiTest() : canvas(makeCanvas("Canvas")) {}
    ~UiTest() override {
        platform::Canvas::setScreenSize(1080, 1920);
        platform::Input::joystickAxes({0, 0});
    }

    platform::Canvas& makeCanvas(const std::string& name, int sortOrder = 0) {
        platform::GameObject& object = world.createObject(name);
        auto* added = object.addComponent<platform::Canvas>();
        added->sortOrder = sortOrder;
        return *added;
    }

    // A centre-anchored element of the given size, placed at an anchored position.
    platform::RectTransform& element(platform::GameObject& parent, const std::string& name,
                                     glm::vec2 size, glm::vec2 position = {0, 0}) {
        platform::GameObject& object = world.createObject(name);
        // The object gets its parent before its rectangle is added, so size and position are set
        // on an element already in its place in the hierarchy.
        object.transform().setParent(&parent.transform(), false);
        auto* rect = object.addComponent<platform::RectTransform>();
        rect->sizeDelta(size);
        rect->anchoredPosition(position);
        return *rect;
    }
    platform::RectTransform& element(const std::string& name, glm::vec2 size,
                                     glm::vec2 position = {0, 0}) {
        return element(canvas.gameObject(), name, size, position);
    }
    platform::Image& image(platform::GameObject& parent, const std::string& name, glm::vec2 size,
                           glm::vec2 position = {0, 0}) {
        // The image goes on the same object as the RectTransform that element() has just set up.
        return *element(parent, name, size, position).gameObject().addComponent<platform::Image>();
    }
    platform::Image& image(const std::string& name, glm::vec2 size, glm::vec2 position = {0, 0}) {
        return image(canvas.gameObject(), name, size, position);
    }

    platform::Canvas& canvas;
};

// Rectangles compare to a hundredth of a unit.
inline ::testing::AssertionResult sameRect(const platform::UiRect& actual,
                                           const platform::UiRect& expected) {
    const glm::vec4 a(actual.position, actual.size), e(expected.position, expected.size);
    // The comparison is strict, and a NaN in either rectangle compares false, so it ends in the
    // failure below.
    if (glm::all(glm::lessThan(glm::abs(a - e), glm::vec4(0.01f))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rect (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << "), expected (" << e.x
           << ", " << e.y << ", " << e.z << ", " << e.w << ")";
}
