/*
 * Turns a tween's progress into its easing factor and reads ease kinds from scene data. evaluate()
 * settles the two ends itself and passes only progress strictly between 0 and 1 to curve(), which
 * picks a tweeny curve, a formula written here or a cubic through a key table. Scene data arrives
 * through FieldCodec, by name through kNames or by number through a cast, so the enumeration's
 * order and the table both matter to stored files.
 */
#include "platform/tween/ease.h"

#include <cmath>
#include <string>

#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

#include <tweeny/easing.h>

namespace platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using tweeny::easing;

// Runs a tweeny curve from 0 to 1, so the value it returns is the factor itself.
template <typename Curve>
float run(const Curve& curve, float t) {
    return curve.run(t, 0.0f, 1.0f);
}

// The in-out construction: the in curve to the midpoint, its mirror image after it.
template <typename In>
float inOut(In in, float t) {
    // With inExpo, t = 0.25 gives 0.03125 / 2, about 0.016, and t = 0.75 gives 1 - 0.016 = 0.984.
    // The halves meet at 0.5 because in(1) is 1.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

// Turns an in curve half a turn, so its slow start becomes a slow finish: inExpo is 0.03125 at t =
// 0.5, and this gives 0.96875.
template <typename In>
float out(In in, float t) {
    return 1 - in(1 - t);
}

// Doubles with each 0.1 of progress, reaching 1 at t = 1. The formula alone would give 2^-10 at t
// = 0, hence the separate case.
float inExpo(float t) {
    return t <= 0 ? 0 : std::exp2(10 * (t - 1));
}

// A sine whose amplitude grows towards the end; period is the length of one swing in units of t.
// The quarter-period shift puts the sine at -1 when t = 1, so the curve ends on 1 for whatever
// period is chosen.
auto inElastic(float period) {
    return [period](float t) {
        if (t <= 0) return 0.0f;
        return -std::exp2(10 * (t - 1)) * std::sin((t - 1 - period / 4) * 2 * kPi / period);
    };
}

// Overshoots and settles: v = 0.5 already gives about 1.05. The sine speeds up with v while the
// power of 1 - v fades it out, leaving exactly v at the end. Needs v <= 1, since a negative base
// with a fractional exponent gives NaN.
float spring(float v) {
    return (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) *
           (1 + 1.2f * (1 - v));
}

// A point of a curve: factor s at progress t. Tables need at least two keys with strictly rising
// t, because differences of t are used as divisors.
struct Key {
    float t;
    float s;
};

// A smooth cubic (Hermite) through the keys; each key's slope is that of the line through its
// neighbours, one-sided at the ends.
float throughKeys(std::span<const Key> keys, float t) {
    // For key 1 of kShakeKeys this is (-1 - 0) / (0.75 - 0), about -1.33; for key 0 it is 1 / 0.25
    // = 4.
    const auto slope = [&](std::size_t i) {
        const std::size_t before = i == 0 ? 0 : i - 1;
        const std::size_t after = i + 1 == keys.size() ? i : i + 1;
        return (keys[after].s - keys[before].s) / (keys[after].t - keys[before].t);
    };
    std::size_t i = 0;
    // Finds the segment holding t and stops at the last one, so keys[i + 1] exists. In kShakeKeys,
    // t = 0.5 passes 0.25 but not 0.75, which gives i = 1.
    while (i + 2 < keys.size() && t > keys[i + 1].t)
        ++i;
    const float width = keys[i + 1].t - keys[i].t;
    const float u = (t - keys[i].t) / width;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Slopes are per unit of t but u covers one segment, so each is scaled by width. For Shake at
    // t = 0.5 the terms cancel and the factor is 0.
    return (2 * u3 - 3 * u2 + 1) * keys[i].s + (u3 - 2 * u2 + u) * width * slope(i) +
           (-2 * u3 + 3 * u2) * keys[i + 1].s + (u3 - u2) * width * slope(i + 1);
}

constexpr std::array<Key, 4> kShakeKeys{{{0, 0}, {0.25f, 1}, {0.75f, -1}, {1, 0}}};

constexpr std::array<Key, 9> kPunchKeys{{{0, 0},
                                         {0.112586f, 0.9976035f},
                                         {0.3120486f, -0.1720615f},
                                         {0.4316337f, 0.07030682f},
                                         {0.5524869f, -0.03141804f},
                                         {0.6549395f, 0.003909959f},
                                         {0.770987f, -0.009817753f},
                                         {0.8838775f, 0.001939224f},
                                         {1, 0}}};

// Expects t inside (0, 1); evaluate() has dealt with everything else.
float curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return run(easing::quadraticIn, t);
        case Ease::OutQuad:
            return run(easing::quadraticOut, t);
        case Ease::InOutQuad:
            return run(easing::quadraticInOut, t);
        case Ease::InCubic:
            return run(easing::cubicIn, t);
        case Ease::OutCubic:
            return run(easing::cubicOut, t);
        case Ease::InOutCubic:
            return run(easing::cubicInOut, t);
        case Ease::InQuart:
            return run(easing::quarticIn, t);
        case Ease::OutQuart:
            return run(easing::quarticOut, t);
        case Ease::InOutQuart:
            return run(easing::quarticInOut, t);
        case Ease::InQuint:
            return run(easing::quinticIn, t);
        case Ease::OutQuint:
            return run(easing::quinticOut, t);
        case Ease::InOutQuint:
            return run(easing::quinticInOut, t);
        case Ease::InSine:
            return run(easing::sinusoidalIn, t);
        case Ease::OutSine:
            return run(easing::sinusoidalOut, t);
        case Ease::InOutSine:
            return run(easing::sinusoidalInOut, t);
        // The library's exponential and elastic curves miss the exact ends and jump near them.
        case Ease::InExpo:
            return inExpo(t);
        case Ease::OutExpo:
            return out(inExpo, t);
        case Ease::InOutExpo:
            return inOut(inExpo, t);
        case Ease::InCirc:
            return run(easing::circularIn, t);
        case Ease::OutCirc:
            return run(easing::circularOut, t);
        case Ease::InOutCirc:
            return run(easing::circularInOut, t);
        case Ease::InBounce:
            return run(easing::bounceIn, t);
        case Ease::OutBounce:
            return run(easing::bounceOut, t);
        case Ease::InOutBounce:
            return run(easing::bounceInOut, t);
        case Ease::InBack:
            return run(easing::backIn, t);
        case Ease::OutBack:
            return run(easing::backOut, t);
        case Ease::InOutBack:
            return run(easing::backInOut, t);
        case Ease::InElastic:
            return inElastic(0.3f)(t);
        case Ease::OutElastic:
            return out(inElastic(0.3f), t);
        case Ease::InOutElastic:
            // Each half runs the in curve at double speed, so this period of 0.45 spans 0.225 of
            // the whole tween.
            return inOut(inElastic(0.45f), t);
        case Ease::Spring:
            return spring(t);
        case Ease::Shake:
            return throughKeys(kShakeKeys, t);
        case Ease::Punch:
            return throughKeys(kPunchKeys, t);
    }
    // Reached only by a value outside the enumeration, which then behaves as Linear.
    return t;
}

// A new kind needs a row here too, or scene files can't name it.
constexpr std::pair<std::string_view, Ease> kNames[] = {
    {"Linear", Ease::Linear},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart},
    {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart},
    {"InQuint", Ease::InQuint},
    {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InExpo", Ease::InExpo},
    {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc},
    {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},
    {"InBounce", Ease::InBounce},
    {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
    {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic},
    {"Spring", Ease::Spring},
    {"Shake", Ease::Shake},
    {"Punch", Ease::Punch},
};

}  // namespace

float evaluate(Ease ease, float t) {
    // Exact ends whatever the rounding of the formulas: a finished tween sits on its target.
    const bool returnsToStart = ease == Ease::Shake || ease == Ease::Punch;
    // Written as a negation so that NaN also gives 0.
    if (!(t > 0)) return 0;
    if (t >= 1) return returnsToStart ? 0 : 1;
    return curve(ease, t);
}

// The match is exact and case-sensitive: "outback" finds nothing.
std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& [text, ease] : kNames) {
        if (text == name) return ease;
    }
    return std::nullopt;
}

// On an error the value is left as it was, so the field keeps what it held before loading.
void FieldCodec<Ease>::read(const DataNode& node, Ease& value, LoadContext& context) {
    if (node.isString()) {
        if (const std::optional<Ease> named = easeFromName(node.asString()))
            value = *named;
        else
            context.error(node, "unknown ease '" + node.asString() + "'");
        return;
    }
    if (!node.isNumber()) {
        reportFieldType(node, context, "an ease name or number");
        return;
    }
    const double number = node.asNumber();
    // Checked before the cast, so fractions, NaN and numbers too large for int don't reach it.
    // Punch serves as the upper bound and must stay the last kind; 5 is accepted as OutCubic, 2.5
    // is refused.
    if (number != std::floor(number) || number < 0 || number > static_cast<double>(Ease::Punch)) {
        context.error(node, "an ease number is a whole number 0.." +
                                std::to_string(static_cast<int>(Ease::Punch)) + ", found " +
                                node.dump());
        return;
    }
    value = static_cast<Ease>(static_cast<int>(number));
}

}  // namespace platform
