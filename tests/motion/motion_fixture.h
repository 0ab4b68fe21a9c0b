#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/loop/time.h"
#include "platform/tween/ease.h"
#include "platform/ui/ui_fixture.h"

// A canvas world stepped in seconds, with components configured before their first enable.
class MotionTest : public UiTest {
  protected:
    // Steps whole 1/60 s frames covering the given seconds of real time.
    void run(float seconds) { step(static_cast<int>(std::lround(seconds * 60.0f))); }

    // A 200 x 100 panel under the canvas carrying a T configured while its object is inactive,
    // then shown.
    template <typename T>
    T& panel(const std::string& name, const std::function<void(T&)>& configure = {}) {
        platform::GameObject& object = element(name, {200, 100}).gameObject();
        object.setActive(false);
        T& added = *object.addComponent<T>();
        if (configure) configure(added);
        object.setActive(true);
        return added;
    }

    static glm::vec3 localOf(const platform::Component& c) {
        return c.gameObject().transform().localPosition();
    }
    static glm::vec3 scaleOf(const platform::Component& c) {
        return c.gameObject().transform().localScale();
    }
};

// A value on its way from `from` to `to` that is on the ease's curve a few frames either side of
// `elapsed` seconds into a `seconds` long tween: frame timing is the runner's business.
inline ::testing::AssertionResult onCurve(float value, float from, float to, platform::Ease ease,
                                          float elapsed, float seconds) {
    for (float t = elapsed - 3.0f / 60; t <= elapsed + 3.0f / 60; t += 1.0f / 600) {
        const float expected = from + (to - from) * platform::evaluate(ease, t / seconds);
        if (std::abs(value - expected) < 0.01f * std::abs(to - from) + 1e-4f)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << value << " is off the curve from " << from << " to "
                                         << to << " at " << elapsed << " s of " << seconds << " s";
}
