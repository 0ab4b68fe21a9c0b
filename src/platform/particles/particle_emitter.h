#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/object/component.h"
#include "platform/ui/sprite.h"

namespace platform {

// A number of particles given out at once, so many seconds after the emitter starts.
struct ParticleBurst {
    float time = 0;
    int count = 0;

    static void Reflect(TypeBuilder<ParticleBurst>& type);
};

// One live particle, in world space.
struct Particle {
    glm::vec3 position{0};
    glm::vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float spin = 0;  // a size wobble phase, so a cloud does not pulse in step
};

// Gives out camera-facing particles from its object: a steady rate and timed bursts for
// `duration` seconds (again and again when looping), each flying off along the object's up axis
// within `spread` degrees, pulled down by gravity, growing or shrinking and fading over its
// life. Steps with game time, so a pause freezes it; a seed of its own makes a run repeat.
class ParticleEmitter : public Component {
  public:
    float duration = 1;
    bool looping = false;
    float rate = 0;  // particles a second while emitting
    std::vector<ParticleBurst> bursts;
    float lifetime = 1;
    float lifetimeSpread = 0;  // each lifetime is within this many seconds either side
    float speed = 1;
    float speedSpread = 0;
    float spread = 30;  // degrees off the up axis
    float gravity = 0;  // metres a second squared, downward
    float drag = 0;     // share of speed lost a second
    float startSize = 0.3f;
    float endSize = 0.3f;
    glm::vec4 startColour{1};
    glm::vec4 endColour{1, 1, 1, 0};
    float startRadius = 0;  // particles start this far from the centre, at random
    Sprite sprite;          // an emoji, or empty for a soft round puff
    int maxParticles = 64;
    int seed = 0;  // 0 draws one from the run's random source
    bool playOnAwake = true;

    static void Reflect(TypeBuilder<ParticleEmitter>& type);

    void Play();
    void Stop();  // no new particles; the live ones run out their lives
    void Emit(int count);
    bool emitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle at its age.
    glm::vec4 colourOf(const Particle& particle) const;
    float sizeOf(const Particle& particle) const;

    void onEnable() override;
    void onUpdate() override;

  private:
    void seedOnce();
    float uniform(float from, float to);

    std::vector<Particle> particles_;
    std::mt19937 random_;
    bool seeded_ = false;
    bool emitting_ = false;
    float elapsed_ = 0;
    float owed_ = 0;  // part of a particle the rate has earned but not yet given out
    std::size_t nextBurst_ = 0;
};

}  // namespace platform
