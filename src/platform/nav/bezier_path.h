#pragma once

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/math/bezier_curve.h"
#include "platform/object/component.h"

namespace platform {

// A designer-drawn path of cubic Bezier segments (a patrol route), measured by arc length.
// Control points are offsets along the world axes from the object's position: moving the object
// carries the path along, turning or scaling it does not change it. A wrong number of control
// points is logged once; the path then answers its object's position and a length of 0.
class BezierPath : public Component {
  public:
    using EndRule = BezierCurve::EndRule;

    // anchor, handle, handle, anchor, ...: 3n + 1 points open, 3n closed (n >= 1).
    std::vector<glm::vec3> controlPoints;
    bool closed = false;  // the last segment returns to the first anchor

    float length() const;  // world units
    glm::vec3 GetPointAtDistance(float distance, EndRule rule = EndRule::Loop) const;
    // A unit tangent in the path's own direction; zero where the path does not move.
    glm::vec3 GetDirectionAtDistance(float distance, EndRule rule = EndRule::Loop) const;
    glm::vec3 GetClosestPointOnPath(glm::vec3 position) const;
    float GetClosestDistanceAlongPath(glm::vec3 position) const;

    void onAwake() override;

    static void Reflect(TypeBuilder<BezierPath>& type);

  private:
    // The curve for the current control points, remade when they change; null when invalid.
    const BezierCurve* curve() const;

    mutable std::optional<BezierCurve> curve_;
    mutable std::vector<glm::vec3> builtPoints_;
    mutable bool builtClosed_ = false;
    mutable bool built_ = false;
};

}  // namespace platform
