#pragma once

#include "platform/object/reflection.h"

#include <optional>
#include <string_view>

namespace platform {

// The curve of a tween: maps progress t to a factor s, the value being start + (end - start) * s.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBounce,
    OutBounce,
    InOutBounce,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    Spring,
    Shake,  // oscillates around the start with amplitude end - start, ends at the start
    Punch,  // one strong swing out, then decaying ones, ends at the start
};

// The factor at progress t, clamped to [0, 1]. s(0) = 0 exactly; s(1) = 1 exactly, or 0 for
// Shake and Punch.
float evaluate(Ease ease, float t);

// The kind named as in the enumeration ("OutBack", "Linear"), as scene files write it.
std::optional<Ease> easeFromName(std::string_view name);

// Scene files write an ease kind by name ("OutBack") or by its number in the enumeration.
template <>
struct FieldCodec<Ease> {
    static void read(const DataNode& node, Ease& value, LoadContext& context);
};

}  // namespace platform
