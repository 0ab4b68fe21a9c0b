/*
 * Checks the easing curves and the lookup of their names, with kCases as the table behind the
 * parameterised tests. EaseKind runs once per row and checks the end values, one worked point, the
 * name and that the curve has no jumps. The plain Ease tests check how the in, out and in-out
 * forms relate, the keys of Shake and Punch, the settling of Spring and the refusal of bad names.
 * A new kind needs a row in kCases, and in families too if it has three forms.
 */
#include "platform/tween/ease.h"

#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

struct EaseCase {
    const char* name;
    Ease ease;
    float at03;  // s(0.3), worked out from the curve's formula
};

// Every kind, so a kind missing from the name table or the evaluator shows up here.
const EaseCase kCases[] = {
    {"Linear", Ease::Linear, 0.3f},
    {"InQuad", Ease::InQuad, 0.09f},
    {"OutQuad", Ease::OutQuad, 0.51f},
    {"InOutQuad", Ease::InOutQuad, 0.18f},
    {"InCubic", Ease::InCubic, 0.027f},
    {"OutCubic", Ease::OutCubic, 0.657f},
    {"InOutCubic", Ease::InOutCubic, 0.108f},
    {"InQuart", Ease::InQuart, 0.0081f},
    {"OutQuart", Ease::OutQuart, 0.7599f},
    {"InOutQuart", Ease::InOutQuart, 0.0648f},
    {"InQuint", Ease::InQuint, 0.00243f},
    {"OutQuint", Ease::OutQuint, 0.83193f},
    {"InOutQuint", Ease::InOutQuint, 0.03888f},
    {"InSine", Ease::InSine, 0.1089935f},
    {"OutSine", Ease::OutSine, 0.4539905f},
    {"InOutSine", Ease::InOutSine, 0.2061074f},
    {"InExpo", Ease::InExpo, 0.0078125f},
    {"OutExpo", Ease::OutExpo, 0.875f},
    {"InOutExpo", Ease::InOutExpo, 0.03125f},
    {"InCirc", Ease::InCirc, 0.0460608f},
    {"OutCirc", Ease::OutCirc, 0.7141428f},
    {"InOutCirc", Ease::InOutCirc, 0.1f},
    {"InBounce", Ease::InBounce, 0.069375f},
    {"OutBounce", Ease::OutBounce, 0.680625f},
    {"InOutBounce", Ease::InOutBounce, 0.045f},
    {"InBack", Ease::InBack, -0.0801995f},
    {"OutBack", Ease::OutBack, 0.9071323f},
    {"InOutBack", Ease::InOutBack, -0.0788335f},
    {"InElastic", Ease::InElastic, -0.0039062f},
    {"OutElastic", Ease::OutElastic, 0.875f},
    {"InOutElastic", Ease::InOutElastic, 0.0239389f},
    {"Spring", Ease::Spring, 0.7614199f},
    // Hermite between the keys at 0.25 and 0.75, and at 0.112586 and 0.3120486.
    {"Shake", Ease::Shake, 0.896f},
    {"Punch", Ease::Punch, -0.1292347f},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EaseCase; a failure then shows the curve's name in place of raw bytes.
void PrintTo(const EaseCase& c, std::ostream* out) {
    *out << c.name;
}

class EaseKind : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseKind, ExactEndsMidValueAndName) {
    const EaseCase& c = GetParam();
    // Shake and Punch swing about the start value and end on it, so their s(1) is 0 where the
    // other curves give 1.
    const bool returnsToStart = c.ease == Ease::Shake || c.ease == Ease::Punch;
    EXPECT_EQ(evaluate(c.ease, 0), 0.0f);
    EXPECT_EQ(evaluate(c.ease, 1), returnsToStart ? 0.0f : 1.0f);
    // Times outside 0..1 are held to the nearer end, so -0.5 reads as 0 and 1.5 as 1. The
    // comparison is exact because a tween has to land on its target.
    EXPECT_EQ(evaluate(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(evaluate(c.ease, 1.5f), returnsToStart ? 0.0f : 1.0f);
    EXPECT_NEAR(evaluate(c.ease, 0.3f), c.at03, 2e-6f);
    EXPECT_EQ(easeFromName(c.name), c.ease);
}

// No curve may jump: a tween would snap. The steepest are the circular ones at their vertical
// ends, 0.045 over the first thousandth.
TEST_P(EaseKind, IsContinuous) {
    const Ease ease = GetParam().ease;
    float previous = evaluate(ease, 0);
    for (int i = 1; i <= 1000; ++i) {
        const float s = evaluate(ease, static_cast<float>(i) / 1000);
        ASSERT_TRUE(std::isfinite(s));
        // With 1000 steps the limit is 0.05 per 0.001 of t, just above the 0.0447 that sqrt(1 -
        // 0.999 * 0.999) gives at the steep end of a circular curve.
        ASSERT_LT(std::fabs(s - previous), 0.05f) << "t = " << i / 1000.0;
        previous = s;
    }
}

// The names become part of the test names, so each has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, EaseKind, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EaseCase>& info) {
                             return std::string(info.param.name);
                         });

// out(t) = 1 - in(1 - t), and in-out is in to the midpoint and mirrored after it.
TEST(Ease, OutAndInOutAreBuiltFromIn) {
    const Ease families[][3] = {
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    };
    for (const auto& [in, out, inOut] : families) {
        for (float t : {0.1f, 0.3f, 0.45f, 0.6f, 0.85f}) {
            // For the quad family at 0.3: out is 1 - 0.7 * 0.7 = 0.51, and in-out gives 0.18 there
            // and 0.82 at 0.7.
            EXPECT_NEAR(evaluate(out, t), 1 - evaluate(in, 1 - t), 1e-5f);
            EXPECT_NEAR(evaluate(inOut, 1 - t), 1 - evaluate(inOut, t), 1e-5f);
        }
        // Back and elastic change their constant for in-out, so only the others match in(2t)/2.
        if (in != Ease::InBack && in != Ease::InElastic) {
            // Quad again: in-out at 0.2 is 0.08, half of 0.4 * 0.4 = 0.16.
            EXPECT_NEAR(evaluate(inOut, 0.2f), evaluate(in, 0.4f) / 2, 1e-6f);
        }
    }
}

TEST(Ease, ShakeAndPunchPassThroughTheirKeys) {
    EXPECT_NEAR(evaluate(Ease::Shake, 0.25f), 1, 1e-6f);
    EXPECT_NEAR(evaluate(Ease::Shake, 0.5f), 0, 1e-6f);
    EXPECT_NEAR(evaluate(Ease::Shake, 0.75f), -1, 1e-6f);
    EXPECT_NEAR(evaluate(Ease::Punch, 0.112586f), 0.9976035f, 1e-6f);
    EXPECT_NEAR(evaluate(Ease::Punch, 0.3120486f), -0.1720615f, 1e-6f);
    EXPECT_NEAR(evaluate(Ease::Punch, 0.8838775f), 0.001939224f, 1e-6f);
}

TEST(Ease, SpringOvershootsThenSettles) {
    float highest = 0;
    for (int i = 0; i <= 100; ++i)
        highest = std::fmax(highest, evaluate(Ease::Spring, i / 100.0f));
    EXPECT_GT(highest, 1.05f);
    // Read just short of the end, since at 1 the result is exactly 1 and would say nothing about
    // settling.
    EXPECT_NEAR(evaluate(Ease::Spring, 0.99f), 1, 0.02f);
}

TEST(Ease, UnknownNamesAreRefused) {
    // A name has to match in full: letter case, a trailing space and an added prefix each make it
    // unknown, and the answer is nullopt, not a default curve.
    EXPECT_EQ(easeFromName(""), std::nullopt);
    EXPECT_EQ(easeFromName("outBack"), std::nullopt);
    EXPECT_EQ(easeFromName("OutBack "), std::nullopt);
    EXPECT_EQ(easeFromName("EaseOutBack"), std::nullopt);
}

}  // namespace
}  // namespace platform
