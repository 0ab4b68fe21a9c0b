#include <gtest/gtest.h>

#include "motion/ScaleRepeate.h"
#include "motion/motion_fixture.h"

using platform::Ease;

namespace {

// An ease that is not symmetric about its middle, so that a pulse forced to linear shows.
TEST_F(MotionTest, ScaleRepeatePulsesUpAndDownWithItsOwnEase) {
    for (const Ease ease : {Ease::OutQuad, Ease::InCubic}) {
        SCOPED_TRACE(static_cast<int>(ease));
        auto& pulse = panel<ScaleRepeate>("Pulse", [&](ScaleRepeate& r) {
            r.scaleVectorUp = glm::vec3(2);
            r.scaleVectorDown = glm::vec3(1);
            r.shouldRepeat = true;
            r.tweenType = ease;
        });
        run(0.125f);
        EXPECT_TRUE(onCurve(scaleOf(pulse).x, 1, 2, ease, 0.125f, 0.5f)) << "up";
        run(0.5f);
        EXPECT_TRUE(onCurve(scaleOf(pulse).x, 2, 1, ease, 0.125f, 0.5f)) << "down";
        run(0.5f);
        EXPECT_TRUE(onCurve(scaleOf(pulse).x, 1, 2, ease, 0.125f, 0.5f)) << "up again";
        pulse.gameObject().setActive(false);
    }
}

}  // namespace
