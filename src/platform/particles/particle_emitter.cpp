/*
 * Simulates particles step by step: each update ages and moves the live ones, drops the expired,
 * then emits what the bursts and the steady rate have earned. Play rewinds the clock, the burst
 * cursor and the fraction owed, and leaves live particles alone; Stop only ends emission. Both
 * Play and Emit go through seedOnce first, because the random draws need a seeded generator.
 * Moving the object does not carry along particles already out.
 */
#include "platform/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/app/random.h"
#include "platform/loop/time.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"

namespace platform {

REGISTER_COMPONENT(ParticleEmitter);

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& type) {
    type.field("time", &ParticleBurst::time).field("count", &ParticleBurst::count);
}

void ParticleEmitter::Reflect(TypeBuilder<ParticleEmitter>& type) {
    type.field("duration", &ParticleEmitter::duration)
        .field("looping", &ParticleEmitter::looping)
        .field("rate", &ParticleEmitter::rate)
        .field("bursts", &ParticleEmitter::bursts)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("lifetimeSpread", &ParticleEmitter::lifetimeSpread)
        .field("speed", &ParticleEmitter::speed)
        .field("speedSpread", &ParticleEmitter::speedSpread)
        .field("spread", &ParticleEmitter::spread)
        .field("gravity", &ParticleEmitter::gravity)
        .field("drag", &ParticleEmitter::drag)
        .field("startSize", &ParticleEmitter::startSize)
        .field("endSize", &ParticleEmitter::endSize)
        .field("startColour", &ParticleEmitter::startColour)
        .field("endColour", &ParticleEmitter::endColour)
        .field("startRadius", &ParticleEmitter::startRadius)
        .field("sprite", &ParticleEmitter::sprite)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .field("seed", &ParticleEmitter::seed)
        .field("playOnAwake", &ParticleEmitter::playOnAwake)
        .method("Play", &ParticleEmitter::Play)
        .method("Stop", &ParticleEmitter::Stop);
}

// Drawn from the emitter's own generator with plain arithmetic, so a seed gives the same
// particles on every standard library.
float ParticleEmitter::uniform(float from, float to) {
    const float unit = static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
    return from + (to - from) * unit;
}

void ParticleEmitter::seedOnce() {
    // Seeds a single time per emitter, so a loop or a second Play goes on along the sequence
    // instead of repeating the same particles.
    if (seeded_) return;
    random_.seed(seed != 0 ? static_cast<std::uint32_t>(seed)
                           : static_cast<std::uint32_t>(Random::range(1, 1 << 30)));
    seeded_ = true;
}

void ParticleEmitter::Play() {
    seedOnce();
    emitting_ = true;
    elapsed_ = 0;
    owed_ = 0;
    nextBurst_ = 0;
    // onUpdate walks the bursts with one cursor and stops at the first that is not due, so they
    // must be in order of time.
    std::sort(bursts.begin(), bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleEmitter::Stop() {
    emitting_ = false;
}

void ParticleEmitter::Emit(int count) {
    seedOnce();
    const Transform& t = transform();
    const glm::vec3 up = t.up();
    // With up close to vertical the cross product would shrink towards zero and could normalise to
    // NaN, so a fixed side axis is used instead.
    const glm::vec3 side = std::abs(up.y) < 0.99f
                               ? glm::normalize(glm::cross(up, glm::vec3(0, 1, 0)))
                               : glm::vec3(1, 0, 0);
    const glm::vec3 across = glm::cross(side, up);
    const float maxTilt = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Uniform over the spherical cap within the spread, turned onto the object's up axis.
        const float cosTilt = uniform(std::cos(maxTilt), 1.0f);
        const float sinTilt = std::sqrt(std::max(0.0f, 1.0f - cosTilt * cosTilt));
        const float turn = uniform(0.0f, glm::two_pi<float>());
        const glm::vec3 direction =
            up * cosTilt + side * (sinTilt * std::cos(turn)) + across * (sinTilt * std::sin(turn));
        Particle p;
        p.position = t.position() + direction * uniform(0.0f, startRadius);
        p.velocity = direction * std::max(0.0f, speed + uniform(-speedSpread, speedSpread));
        // The floor keeps the divisions by lifetime in colourOf and sizeOf away from zero.
        p.lifetime = std::max(0.05f, lifetime + uniform(-lifetimeSpread, lifetimeSpread));
        p.spin = uniform(0.0f, glm::two_pi<float>());
        particles_.push_back(p);
    }
}

void ParticleEmitter::onEnable() {
    particles_.clear();
    if (playOnAwake) Play();
}

void ParticleEmitter::onUpdate() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;

    // Live particles step before new ones are added, so a new one stays at age 0 until the next
    // update.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        // Held at zero because a long frame with strong drag would otherwise turn the velocity
        // round: drag 5 over 0.3 seconds gives a factor of -0.5.
        p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_) return;
    elapsed_ += dt;
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= elapsed_)
        Emit(bursts[nextBurst_++].count);
    // A rate past what the emitter can hold gives out no more than a full cap in one frame.
    owed_ = std::min(owed_ + rate * dt, static_cast<float>(std::max(maxParticles, 0)));
    // The whole part goes out and the fraction waits: rate 30 at 0.05 seconds owes 1.5 and gives
    // 1, and the next frame owes 2.
    const int due = static_cast<int>(owed_);
    owed_ -= static_cast<float>(due);
    Emit(due);
    if (elapsed_ >= duration) {
        if (looping) {
            // Play zeroes the clock, so the overshoot is saved and put back: at 1.02 of a 1 second
            // duration the next round starts at 0.02.
            const float carried = elapsed_ - duration;
            Play();
            elapsed_ = carried;
        } else {
            emitting_ = false;
        }
    }
}

glm::vec4 ParticleEmitter::colourOf(const Particle& particle) const {
    const float life = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
    return glm::mix(startColour, endColour, life);
}

float ParticleEmitter::sizeOf(const Particle& particle) const {
    const float life = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
    return glm::mix(startSize, endSize, life) * (1.0f + 0.08f * std::sin(particle.spin + life * 6));
}

}  // namespace platform
