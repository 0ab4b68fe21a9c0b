#pragma once

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/physics_world.h"

// Where the neighbours' vision cones will be over the next seconds, worked out from the rules
// they follow: a patrolling neighbour walks its path back and forth at its patrol speed and
// pauses at each end; one that is chasing, investigating or walking back may look anywhere.
class ConeForecast {
  public:
    // Widens every cone, so that a point near an edge counts as seen.
    struct Margin {
        float distance = 0;
        float angle = 0;  // degrees
    };

    static constexpr float kStep = 0.1f;  // seconds of game time between forecast samples

    // Samples every cone of the current level from now to horizon seconds ahead.
    explicit ConeForecast(float horizon);

    // Whether some cone may see a character standing at point at any sample in [from, to].
    bool seenDuring(glm::vec3 point, float from, float to, Margin margin) const;
    // The first moment, from `from` on and within the horizon, after which point stays unseen
    // for duration seconds.
    std::optional<float> firstClearWindow(glm::vec3 point, float from, float duration,
                                          Margin margin) const;
    bool empty() const { return cones_.empty(); }

  private:
    struct Look {
        glm::vec3 eye{0};
        glm::vec3 forward{0};  // zero: may be facing any way
    };
    struct Cone {
        float radius = 0;
        float angle = 0;
        float nearby = 0;  // metres within which it hears an action behind it too
        platform::LayerMask obstacles = 0;
        std::vector<std::vector<Look>> samples;  // per sample, every way the cone may face
    };

    bool sees(const Cone& cone, const Look& look, glm::vec3 point, Margin margin) const;
    bool seenAt(glm::vec3 point, std::size_t sample, Margin margin) const;

    std::vector<Cone> cones_;
    std::size_t sampleCount_ = 0;
};
