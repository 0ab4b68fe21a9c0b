/*
 * Runs emitters frame by frame in the fixture's world and checks how many particles live, how they
 * move and fade, and when emission ends. Each emitter is set up while its object is inactive and
 * starts on activation, after which step() drives it. Expected counts follow from rate, bursts,
 * lifetime and cap.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/loop/time.h"
#include "platform/particles/particle_emitter.h"
#include "support/engine_fixture.h"

using platform::Particle;
using platform::ParticleEmitter;

namespace {

class ParticleEmitterTest : public EngineTest {
  protected:
    // An emitter at the origin configured before its first enable.
    ParticleEmitter& emitter(const std::function<void(ParticleEmitter&)>& configure) {
        platform::GameObject& object = world.createObject("Emitter");
        // Inactive before the component is added, so that enabling waits until configure has run.
        object.setActive(false);
        ParticleEmitter& added = *object.addComponent<ParticleEmitter>();
        // Set ahead of configure, which may therefore replace it, as the seed test does.
        added.seed = 7;
        configure(added);
        object.setActive(true);
        return added;
    }
};

TEST_F(ParticleEmitterTest, RateAndBurstsGiveOutTheirCountsThenLivesRunOut) {
    ParticleEmitter& e = emitter([](ParticleEmitter& e) {
        e.duration = 1;
        e.rate = 30;
        // The later burst is listed first, so the counts must not depend on list order.
        e.bursts = {{0.5f, 10}, {0.0f, 5}};
        e.lifetime = 2;
    });
    step(1);
    EXPECT_EQ(e.particles().size(), 5u);  // the burst at 0 s, the rate not yet a whole one
    step(60);                             // a little past the one second of emission
    EXPECT_NEAR(static_cast<int>(e.particles().size()), 5 + 10 + 30, 1);
    EXPECT_FALSE(e.emitting());
    // 211 frames are about 3.5 s; the last particle is born at about 1 s and gone by about 3 s.
    step(150);  // every particle is older than its two seconds
    EXPECT_TRUE(e.particles().empty());
}

TEST_F(ParticleEmitterTest, ParticlesFlyWithinTheSpreadFallFadeAndGrow) {
    ParticleEmitter& e = emitter([](ParticleEmitter& e) {
        e.bursts = {{0, 40}};
        e.speed = 2;
        e.spread = 20;
        e.gravity = 9.8f;
        e.lifetime = 1;
        e.startSize = 0.2f;
        e.endSize = 0.6f;
        e.startColour = {1, 0, 0, 1};
        e.endColour = {0, 0, 1, 0};
    });
    step(1);
    // The y of a unit direction is the cosine of its angle from straight up, so 20 degrees means
    // at least about 0.94.
    ASSERT_EQ(e.particles().size(), 40u);
    for (const Particle& p : e.particles())
        EXPECT_GE(glm::normalize(p.velocity).y, std::cos(glm::radians(20.0f)) - 1e-3f);
    // Thirty frames are half of the one second life: size is midway from 0.2 to 0.6, about 0.4,
    // and red and alpha are near 0.5.
    step(29);
    for (const Particle& p : e.particles()) {
        // Half a second at 2 m/s upward at most, minus the fall under gravity.
        EXPECT_LT(p.velocity.y, 2 - 9.8f * 0.45f);
        EXPECT_GT(e.sizeOf(p), 0.3f);
        EXPECT_LT(e.sizeOf(p), 0.5f);
        const glm::vec4 c = e.colourOf(p);
        EXPECT_NEAR(c.a, 0.5f, 0.05f);
        EXPECT_NEAR(c.r, 0.5f, 0.05f);
    }
}

TEST_F(ParticleEmitterTest, ASeedRepeatsTheSameParticlesAndAPauseFreezesThem) {
    auto cloud = [&](int seed) {
        ParticleEmitter& e = emitter([seed](ParticleEmitter& e) {
            e.bursts = {{0, 8}};
            e.spread = 90;
            e.speedSpread = 0.5f;
            e.startRadius = 0.3f;
            e.seed = seed;
        });
        step(10);
        // The deduced return type is a value, so each cloud is a copy that later steps cannot
        // change.
        return e.particles();
    };
    const std::vector<Particle> first = cloud(3), again = cloud(3), other = cloud(4);
    ASSERT_EQ(first.size(), 8u);
    ASSERT_EQ(other.size(), 8u);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].position, again[i].position);
    EXPECT_NE(first[0].position, other[0].position);

    ParticleEmitter& e = emitter([](ParticleEmitter& e) { e.bursts = {{0, 3}}; });
    step(2);
    const glm::vec3 before = e.particles().front().position;
    platform::Time::timeScale(0);
    step(30);
    EXPECT_EQ(e.particles().front().position, before);
    // The time scale belongs to Time, not to this emitter, so it is put back to 1.
    platform::Time::timeScale(1);
}

TEST_F(ParticleEmitterTest, ALoopingEmitterStartsAgainAndTheCapHolds) {
    ParticleEmitter& e = emitter([](ParticleEmitter& e) {
        e.duration = 0.5f;
        e.looping = true;
        e.bursts = {{0, 4}};
        e.lifetime = 10;
        e.maxParticles = 10;
    });
    // Three bursts of 4 make 12, and none dies within 10 s, so the cap cuts the last burst to 2.
    step(61);  // bursts at 0, 0.5 and 1 s
    EXPECT_EQ(e.particles().size(), 10u);
    EXPECT_TRUE(e.emitting());
    e.Stop();
    step(1);
    EXPECT_FALSE(e.emitting());
}

}  // namespace
