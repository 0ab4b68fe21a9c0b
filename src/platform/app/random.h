#pragma once

#include <compare>
#include <cstdint>

namespace platform {

// A random 128-bit identifier; ordering is by value so a list sorted by fresh ones is shuffled.
struct Guid {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    auto operator<=>(const Guid&) const = default;
};

// The run's one random source, seeded by --seed so headless runs repeat.
class Random {
  public:
    static void seed(std::uint64_t value);
    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    static Guid guid();
};

}  // namespace platform
