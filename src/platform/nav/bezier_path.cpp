/*
 * Answers arc length queries on a Bezier path, building the curve on demand from the component's
 * fields. The queries go through curve(), which compares the fields with a copy taken at the last
 * build, so edits need no notification. The curve itself knows offsets only: the object's position
 * is added to points going out and subtracted from points coming in, while lengths and directions
 * pass unchanged.
 */
#include "platform/nav/bezier_path.h"

#include <string>

#include "platform/app/log.h"

namespace platform {

REGISTER_COMPONENT(BezierPath);

const BezierCurve* BezierPath::curve() const {
    // Paths stay a few dozen points long, so comparing them per query costs next to nothing.
    if (built_ && builtClosed_ == closed && builtPoints_ == controlPoints)
        return curve_ ? &*curve_ : nullptr;
    // Recorded whatever the build gives, so a failure is cached too and logged once per change,
    // not on each query.
    built_ = true;
    builtPoints_ = controlPoints;
    builtClosed_ = closed;
    curve_ = BezierCurve::create(controlPoints, closed);
    if (!curve_)
        logError("BezierPath on '" + gameObject().name + "': controlPoints has " +
                 std::to_string(controlPoints.size()) + " points; " +
                 (closed ? "a closed path needs 3, 6, 9... (3 per segment)"
                         : "an open path needs 4, 7, 10... (3 per segment and 1)"));
    return curve_ ? &*curve_ : nullptr;
}

// Builds the curve now, so wrong control points are reported before the first query.
void BezierPath::onAwake() {
    curve();
}

float BezierPath::length() const {
    const BezierCurve* c = curve();
    return c ? c->length() : 0.0f;
}

glm::vec3 BezierPath::GetPointAtDistance(float distance, EndRule rule) const {
    const glm::vec3 origin = transform().position();
    const BezierCurve* c = curve();
    return c ? origin + c->pointAtDistance(distance, rule) : origin;
}

glm::vec3 BezierPath::GetDirectionAtDistance(float distance, EndRule rule) const {
    const BezierCurve* c = curve();
    return c ? c->directionAtDistance(distance, rule) : glm::vec3(0);
}

glm::vec3 BezierPath::GetClosestPointOnPath(glm::vec3 position) const {
    const glm::vec3 origin = transform().position();
    const BezierCurve* c = curve();
    return c ? origin + c->closestPoint(position - origin) : origin;
}

float BezierPath::GetClosestDistanceAlongPath(glm::vec3 position) const {
    const BezierCurve* c = curve();
    return c ? c->closestDistance(position - transform().position()) : 0.0f;
}

void BezierPath::Reflect(TypeBuilder<BezierPath>& type) {
    type.field("controlPoints", &BezierPath::controlPoints).field("closed", &BezierPath::closed);
}

}  // namespace platform
