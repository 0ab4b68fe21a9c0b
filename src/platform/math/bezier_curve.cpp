#include "platform/math/bezier_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/math/vector_math.h"

namespace platform {

namespace {

// Per segment. With the cubic model of distance between samples this keeps positions within
// about 1e-5 of the path's length even on unevenly drawn segments.
constexpr int kSamplesPerSegment = 32;

}  // namespace

std::optional<BezierCurve> BezierCurve::create(std::vector<glm::vec3> controlPoints, bool closed) {
    const std::size_t count = controlPoints.size();
    const bool valid = closed ? count >= 3 && count % 3 == 0 : count >= 4 && count % 3 == 1;
    if (!valid) return std::nullopt;
    return BezierCurve(std::move(controlPoints));
}

BezierCurve::BezierCurve(std::vector<glm::vec3> controlPoints)
    : controlPoints_(std::move(controlPoints)),
      segmentCount_(static_cast<int>(controlPoints_.size() / 3)) {
    const float step = 1.0f / kSamplesPerSegment;
    samples_.reserve(static_cast<std::size_t>(segmentCount_ * kSamplesPerSegment + 1));
    float distance = 0;
    for (int segment = 0; segment < segmentCount_; ++segment) {
        for (int i = 0; i < kSamplesPerSegment; ++i) {
            const float from = static_cast<float>(i) * step;
            const float to = i + 1 == kSamplesPerSegment ? 1 : from + step;
            samples_.push_back({distance, segment, from, evaluate(segment, from),
                                glm::length(derivative(segment, from)) * (to - from),
                                glm::length(derivative(segment, to)) * (to - from), glm::vec3(0),
                                0});
            distance += arcLength(segment, from, to);
        }
    }
    samples_.push_back(
        {distance, segmentCount_ - 1, 1, evaluate(segmentCount_ - 1, 1), 0, 0, glm::vec3(0), 0});

    for (std::size_t i = 0; i + 1 < samples_.size(); ++i) {
        Sample& sample = samples_[i];
        sample.chord = samples_[i + 1].point - sample.point;
        const float squared = glm::dot(sample.chord, sample.chord);
        sample.inverseChordSquared = squared > 0 ? 1 / squared : 0;
    }
    for (int segment = 0; segment < segmentCount_; ++segment) {
        const auto first = samples_.begin() + segment * kSamplesPerSegment;
        const auto last = first + kSamplesPerSegment + 1;
        glm::vec3 low = first->point;
        glm::vec3 high = first->point;
        for (auto sample = first; sample != last; ++sample) {
            low = glm::min(low, sample->point);
            high = glm::max(high, sample->point);
        }
        Bounds bounds{(low + high) / 2.0f, 0};
        for (auto sample = first; sample != last; ++sample) {
            bounds.radius = std::max(bounds.radius, glm::distance(bounds.centre, sample->point));
        }
        segmentBounds_.push_back(bounds);
    }
}

glm::vec3 BezierCurve::pointAtDistance(float distance, EndRule rule) const {
    const Place place = placeAtDistance(wrap(distance, rule));
    return evaluate(place.segment, place.t);
}

glm::vec3 BezierCurve::directionAtDistance(float distance, EndRule rule) const {
    const Place place = placeAtDistance(wrap(distance, rule));
    const glm::vec3 tangent = normalizeSafe(derivative(place.segment, place.t));
    if (tangent != glm::vec3(0)) return tangent;
    // A handle on its anchor stalls the curve there; the chord still shows where it heads.
    return normalizeSafe(samples_[place.index + 1].point - samples_[place.index].point);
}

glm::vec3 BezierCurve::closestPoint(const glm::vec3& position) const {
    return pointAtDistance(closestDistance(position), EndRule::Stop);
}

float BezierCurve::closestDistance(const glm::vec3& position) const {
    // The chords between samples stand in for the curve; they stray from it by well under a
    // thousandth of a segment. The segment whose ball is nearest goes first, so that the best
    // distance is small early and the balls of the others can rule them out.
    const auto lowerBound = [&](int segment) {
        const Bounds& bounds = segmentBounds_[static_cast<std::size_t>(segment)];
        const float gap = std::max(0.0f, glm::distance(position, bounds.centre) - bounds.radius);
        return gap * gap;
    };
    int nearest = 0;
    for (int segment = 1; segment < segmentCount_; ++segment) {
        if (lowerBound(segment) < lowerBound(nearest)) nearest = segment;
    }
    std::size_t bestIndex = 0;
    float bestFraction = 0;
    float bestSquared = std::numeric_limits<float>::infinity();
    searchSegment(nearest, position, bestIndex, bestFraction, bestSquared);
    for (int segment = 0; segment < segmentCount_; ++segment) {
        if (segment != nearest && lowerBound(segment) <= bestSquared) {
            searchSegment(segment, position, bestIndex, bestFraction, bestSquared);
        }
    }
    const float from = samples_[bestIndex].distance;
    return from + (samples_[bestIndex + 1].distance - from) * bestFraction;
}

void BezierCurve::searchSegment(int segment, const glm::vec3& position, std::size_t& bestIndex,
                                float& bestFraction, float& bestSquared) const {
    const std::size_t first = static_cast<std::size_t>(segment) * kSamplesPerSegment;
    for (std::size_t i = first; i < first + kSamplesPerSegment; ++i) {
        const Sample& sample = samples_[i];
        const float fraction =
            std::clamp(glm::dot(position - sample.point, sample.chord) * sample.inverseChordSquared,
                       0.0f, 1.0f);
        const glm::vec3 offset = sample.point + sample.chord * fraction - position;
        const float squared = glm::dot(offset, offset);
        // Ties go to the earlier place on the path, whatever order the segments were tried in.
        if (squared < bestSquared || (squared == bestSquared && i < bestIndex)) {
            bestSquared = squared;
            bestIndex = i;
            bestFraction = fraction;
        }
    }
}

float BezierCurve::wrap(float distance, EndRule rule) const {
    const float total = length();
    if (!(total > 0)) return 0;
    switch (rule) {
        case EndRule::Loop: {
            float wrapped = std::fmod(distance, total);
            if (wrapped < 0) wrapped += total;
            // -tiny + total rounds to total itself.
            return wrapped < total ? wrapped : 0;
        }
        case EndRule::Reverse: {
            float wrapped = std::fmod(distance, 2 * total);
            if (wrapped < 0) wrapped += 2 * total;
            return wrapped <= total ? wrapped : 2 * total - wrapped;
        }
        case EndRule::Stop:
            break;
    }
    return std::clamp(distance, 0.0f, total);
}

BezierCurve::Place BezierCurve::placeAtDistance(float distance) const {
    const auto after =
        std::upper_bound(samples_.begin(), samples_.end(), distance,
                         [](float d, const Sample& sample) { return d < sample.distance; });
    // Clamped so that the ends (and a NaN) still name a real stretch.
    const std::size_t index = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(after - samples_.begin() - 1, 0, std::ssize(samples_) - 2));
    const Sample& from = samples_[index];
    const Sample& to = samples_[index + 1];
    const float span = to.distance - from.distance;
    const float target = distance - from.distance;

    // Distance along the stretch as a cubic (Hermite) in the fraction u of its parameter range,
    // solved for the target by Newton's method from the straight guess.
    float u = span > 0 ? std::clamp(target / span, 0.0f, 1.0f) : 0;
    for (int iteration = 0; iteration < 2 && span > 0; ++iteration) {
        const float u2 = u * u;
        const float u3 = u2 * u;
        const float s = (u3 - 2 * u2 + u) * from.startRate + (3 * u2 - 2 * u3) * span +
                        (u3 - u2) * from.endRate;
        const float rate = (3 * u2 - 4 * u + 1) * from.startRate + (6 * u - 6 * u2) * span +
                           (3 * u2 - 2 * u) * from.endRate;
        if (!(rate > 0)) break;
        u = std::clamp(u - (s - target) / rate, 0.0f, 1.0f);
    }
    // The sample after a segment's last one starts the next segment at t = 0: t = 1 of this one.
    const float toT = to.segment == from.segment ? to.t : 1;
    return {index, from.segment, from.t + (toT - from.t) * u};
}

std::array<glm::vec3, 4> BezierCurve::segmentPoints(int segment) const {
    const std::size_t first = static_cast<std::size_t>(segment) * 3;
    return {controlPoints_[first], controlPoints_[first + 1], controlPoints_[first + 2],
            controlPoints_[(first + 3) % controlPoints_.size()]};
}

glm::vec3 BezierCurve::evaluate(int segment, float t) const {
    const auto [p0, p1, p2, p3] = segmentPoints(segment);
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

glm::vec3 BezierCurve::derivative(int segment, float t) const {
    const auto [p0, p1, p2, p3] = segmentPoints(segment);
    const float u = 1 - t;
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

float BezierCurve::arcLength(int segment, float from, float to) const {
    // Three-point Gauss-Legendre over the speed: exact for the cubic speeds of straight segments
    // and far within need on curved stretches this short.
    const float middle = (from + to) / 2;
    const float half = (to - from) / 2;
    const float node = half * 0.7745967f;
    return half * (5.0f / 9 * glm::length(derivative(segment, middle - node)) +
                   8.0f / 9 * glm::length(derivative(segment, middle)) +
                   5.0f / 9 * glm::length(derivative(segment, middle + node)));
}

}  // namespace platform
