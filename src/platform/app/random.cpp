#include "platform/app/random.h"

#include <random>

namespace platform {

namespace {

std::mt19937_64& engine() {
    static std::mt19937_64 generator(0x5eed);
    return generator;
}

// The standard distributions differ between standard libraries, so a seeded run would not
// repeat on another platform; the engine itself is fully specified, so ranges are cut here.

// Lemire's multiply-and-reject on the engine's top 32 bits: unbiased for every span an int
// range can have (1 to 2^32 - 1).
std::uint32_t below(std::uint32_t span) {
    std::uint64_t product = (engine()() >> 32) * span;
    if (static_cast<std::uint32_t>(product) < span) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
        while (static_cast<std::uint32_t>(product) < threshold)
            product = (engine()() >> 32) * span;
    }
    return static_cast<std::uint32_t>(product >> 32);
}

// The top 24 bits, the whole of a float's mantissa, spread over [0, 1] both ends included.
float unit() {
    return static_cast<float>(engine()() >> 40) / 16777215.0f;
}

}  // namespace

void Random::seed(std::uint64_t value) {
    engine().seed(value);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(minInclusive));
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + below(span));
}

float Random::range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    const float value = minInclusive + (maxInclusive - minInclusive) * unit();
    return value < maxInclusive ? value : maxInclusive;
}

Guid Random::guid() {
    Guid id;
    id.high = engine()();
    id.low = engine()();
    return id;
}

}  // namespace platform
