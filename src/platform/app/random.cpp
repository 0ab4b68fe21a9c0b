/*
 * Draws every value from one shared generator, so the same seed and the same order of calls give
 * the same results; an extra draw shifts those after it. Before seed is called, the generator
 * starts from a fixed value.
 */
#include "platform/app/random.h"

#include <random>

namespace platform {

namespace {

std::mt19937_64& engine() {
    static std::mt19937_64 generator(0x5eed);
    return generator;
}

}  // namespace

void Random::seed(std::uint64_t value) {
    engine().seed(value);
}

int Random::range(int minInclusive, int maxExclusive) {
    // Also keeps maxExclusive - 1 from overflowing.
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine());
}

float Random::range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(engine());
}

Guid Random::guid() {
    Guid id;
    id.high = engine()();
    id.low = engine()();
    return id;
}

}  // namespace platform
