#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/graphics/mesh_filter.h"
#include "platform/loop/routine.h"
#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/transform.h"
#include "platform/physics/physics_world.h"

class EnemyController;

// An enemy's vision cone: searches for the player five times a second and draws itself as a
// fan that stops at obstacles.
class EnemyFieldOfView : public platform::Component {
  public:
    struct ViewCastInfo {
        bool hit = false;
        glm::vec3 point{0};  // world space
        float distance = 0;
        float angle = 0;  // world yaw in degrees

        static void Reflect(platform::TypeBuilder<ViewCastInfo>& type);
    };

    struct EdgeInfo {
        glm::vec3 pointA{0};  // last ray end on the near side; zero when that side never moved
        glm::vec3 pointB{0};  // last ray end on the far side; zero when that side never moved

        static void Reflect(platform::TypeBuilder<EdgeInfo>& type);
    };

    std::vector<platform::Ref<platform::Transform>> visibleTargets;
    platform::Ref<platform::MeshFilter> viewMeshFilter;
    float viewRadius = 0;  // world units
    float viewAngle = 0;   // degrees off the forward direction seen, to either side
    platform::LayerMask targetMask = 0;
    platform::LayerMask obstacleMask = 0;
    float meshResolution = 0;  // rays per degree
    int edgeResolveIterations = 0;
    float edgeDistanceThreshold = 0;
    platform::Ref<EnemyController> EC;
    glm::vec3 directionOffset{0};  // added to every drawing ray
    // Draws the cone's rim, so that its state reads without its colour: none while calm, dashed
    // while suspicious, solid and wider while alarmed.
    platform::Ref<platform::MeshFilter> outlineMeshFilter;
    enum class Alert { Calm = 0, Suspicious = 1, Alarmed = 2 };
    Alert alert = Alert::Calm;  // set by the enemy with the cone's material

    void onEnable() override;
    void onStart() override;
    void onLateUpdate() override;

    platform::Routine FindTargetsAfterDelay(float delay);
    void FindVisibleTargets();
    void DrawFieldOfView();
    glm::vec3 DirectionFromAngle(float AngleInDegrees, bool angleIsGlobal) const;
    ViewCastInfo ViewCast(float globalAngle) const;
    EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;

    static void Reflect(platform::TypeBuilder<EnemyFieldOfView>& type);

  private:
    void DrainPopularity();
    void DrawOutline(const std::vector<glm::vec3>& fan);

    bool followingPlayer = false;
    platform::RoutineHandle searchRoutine;
};
