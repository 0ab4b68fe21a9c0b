#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

// A path of cubic Bezier segments, measured by arc length. Distances are in the units of the
// control points; queries read a table built once, so they are cheap enough for every frame.
class BezierCurve {
  public:
    // What a distance outside [0, length] means.
    enum class EndRule {
        Loop,     // wraps modulo the length, negative distances too
        Reverse,  // goes back and forth (ping-pong)
        Stop,     // clamps to the ends
    };

    // Control points run anchor, handle, handle, anchor, ...: 3n + 1 of them for an open path
    // of n >= 1 segments, 3n for a closed one (its last segment returns to the first anchor).
    // Any other count gives nullopt.
    static std::optional<BezierCurve> create(std::vector<glm::vec3> controlPoints, bool closed);

    float length() const { return samples_.back().distance; }

    glm::vec3 pointAtDistance(float distance, EndRule rule = EndRule::Loop) const;
    // The unit tangent in the path's own direction (not flipped on the way back of Reverse);
    // zero only where the path does not move at all.
    glm::vec3 directionAtDistance(float distance, EndRule rule = EndRule::Loop) const;

    // The point of the path nearest to position, and its distance along the path.
    glm::vec3 closestPoint(const glm::vec3& position) const;
    float closestDistance(const glm::vec3& position) const;

  private:
    // One entry of the table: where the path is at parameter t of a segment, and how far along.
    struct Sample {
        float distance;
        int segment;
        float t;
        glm::vec3 point;
        // Distance per unit of the way to the next sample, at this end and at that one: with
        // them the stretch between is a cubic in distance, not a straight guess.
        float startRate;
        float endRate;
        // To the next sample, and 1 / its squared length (0 where they coincide).
        glm::vec3 chord;
        float inverseChordSquared;
    };
    // A ball holding every sample of one segment, so far segments are skipped in searches.
    struct Bounds {
        glm::vec3 centre;
        float radius;
    };
    struct Place {
        std::size_t index;  // the stretch from samples_[index] to samples_[index + 1]
        int segment;
        float t;
    };

    // A closed path's count is a multiple of 3: its last segment's end wraps to point 0.
    explicit BezierCurve(std::vector<glm::vec3> controlPoints);

    float wrap(float distance, EndRule rule) const;
    Place placeAtDistance(float distance) const;
    // The segment's anchor, two handles and end anchor (the first anchor again on a closing one).
    std::array<glm::vec3, 4> segmentPoints(int segment) const;
    glm::vec3 evaluate(int segment, float t) const;
    glm::vec3 derivative(int segment, float t) const;
    float arcLength(int segment, float from, float to) const;
    // Tries the chords of one segment against the best found so far.
    void searchSegment(int segment, const glm::vec3& position, std::size_t& bestIndex,
                       float& bestFraction, float& bestSquared) const;

    std::vector<glm::vec3> controlPoints_;
    int segmentCount_;
    std::vector<Sample> samples_;
    std::vector<Bounds> segmentBounds_;
};

}  // namespace platform
