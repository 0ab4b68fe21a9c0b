#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/tween/ease.h"

// A scale shake on demand, reached through scene-bound events.
class UIShake : public platform::Component {
  public:
    glm::vec3 scaleDown{0};
    glm::vec3 scaleUp{0};
    float timeToShate = 0;  // seconds per run
    std::int32_t repeateCount = 0;
    platform::Ease easeType = platform::Ease::Linear;

    void ShakeIt();

    static void Reflect(platform::TypeBuilder<UIShake>& type);
};
