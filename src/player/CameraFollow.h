#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "platform/object/component.h"
#include "platform/object/ref.h"

// The level camera: eases toward a point above and behind its target at a fixed orientation,
// further up and back while zoomed out; flies to the golden circle at level start and, on
// request, to any position and back in real time.
class CameraFollow : public platform::Component {
  public:
    platform::Ref<platform::Transform> target;
    float yValueOffset = 10;  // world units above the target
    float zValueOffset = 10;  // world units behind the target, along world -z
    float zoomOutValue = 3;   // added to both offsets while zoomed out
    float smoothTime = 0.3f;  // seconds

    void onUpdate() override;

    void ZoomOut(bool value);
    void MoveToGoldenSpot(platform::Transform& spot);
    void MoveCameraToPosition(platform::Transform& position);
    void MoveCameraBack();
    void PauseTransition();
    void MoveBackTransition();
    void SetPlayerTarget();

    static void Reflect(platform::TypeBuilder<CameraFollow>& type);

  private:
    // Scene bindings name the position's object (a name or a "Root/Child" path).
    void MoveCameraToNamedPosition(const std::string& objectName);
    // `goal`, a place to look at `looked` from, moved so that `looked` (and `alsoShown`, when
    // given) land inside the part of the screen the interface leaves free.
    glm::vec3 Framed(glm::vec3 goal, glm::vec3 looked,
                     const std::optional<glm::vec3>& alsoShown = std::nullopt) const;
    std::optional<glm::vec3> NearestNeighbour() const;

    glm::vec3 velocity{0};
    float yValue = 0;
    float zValue = 0;
    bool isZoomOut = false;
    bool inIntroTrans = false;
    glm::vec3 OldPosition{0};
};
