/*
 * Emits short-lived particles and moves them on the CPU. Play appends a burst at the transform's
 * world position; Simulate later moves, ages, fades and removes what is alive. The random helpers
 * share one generator state, so the number and order of draws shape the result: one extra draw
 * changes every later particle of the same seed.
 */
#include "platform/render/ParticleSystem.h"
#include "platform/serialize/Fields.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace spool {

// The seed is read only while the state is zero, at the first draw. Xorshift never turns a
// non-zero state into zero, so changing randomSeed afterwards has no effect.
float ParticleSystem::Random01() {
    // xorshift32: small, deterministic, good enough for a spray of sparks.
    if (state_ == 0) state_ = randomSeed ? randomSeed : 1;
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return float(state_ >> 8) / float(1u << 24);
}

Vector3 ParticleSystem::RandomDirection() {
    float spread = std::clamp(spreadAngle, 0.0f, 180.0f) * math::kDeg2Rad;
    // Uniform over the spherical cap of half-angle `spread` around +y.
    float cosTheta = 1.0f - Random01() * (1.0f - std::cos(spread));
    // Rounding could push the difference slightly below zero, and the root would then be NaN.
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = Random01() * 2.0f * math::kPi;
    Vector3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    return transform()->rotation() * local;
}

Color ParticleSystem::VariedColor(const Color& base) {
    const float shift = std::clamp(colorVariation, 0.0f, 1.0f) * (2.0f * Random01() - 1.0f);
    // Lighter mixes towards white, darker towards black: the hue stays that of `base`.
    const float toward = shift > 0 ? 1.0f : 0.0f, amount = std::abs(shift);
    // A channel of 0.4 becomes 0.7 at shift 0.5 and 0.2 at shift -0.5.
    const auto mix = [&](float channel) { return channel + (toward - channel) * amount; };
    return Color(mix(base.r), mix(base.g), mix(base.b), base.a);
}

void ParticleSystem::Play() {
    ++playCount_;
    const Vector3 origin = transform()->position();
    const int count = std::max(burstCount, 0);
    particles_.reserve(particles_.size() + count);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = origin;
        // Speeds lie between half of startSpeed and all of it.
        p.velocity = RandomDirection() * startSpeed * (0.5f + 0.5f * Random01());
        const float variation = std::clamp(sizeVariation, 0.0f, 1.0f);
        p.size = startSize * (1.0f + variation * (2.0f * Random01() - 1.0f));
        const Color& base =
            colors.empty() ? startColor : colors[std::size_t(Random01() * float(colors.size())) % colors.size()];
        p.color = colorVariation > 0 ? VariedColor(base) : base;
        p.startAlpha = p.color.a;
        if (!round) {
            p.spin = Random01() * 2.0f * math::kPi;
            p.spinSpeed = (2.0f * Random01() - 1.0f) * 8.0f;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float deltaTime) {
    if (particles_.empty() || deltaTime <= 0) return;
    const Vector3 fall(0, -gravity * deltaTime, 0);
    // Exponential decay gives the same drag however the time is split into steps; drag 3 leaves
    // about 5% of the velocity after one second.
    const float keep = std::exp(-std::max(drag, 0.0f) * deltaTime);
    for (Particle& p : particles_) {
        p.velocity = (p.velocity + fall) * keep;
        p.position += p.velocity * deltaTime;
        p.spin += p.spinSpeed * deltaTime;
        p.age += deltaTime;
        // With lifetime 2, age 0.5 gives 0.75 of the birth alpha. A lifetime of zero or less gives
        // 0, and the particle is erased below.
        float life = lifetime > 0 ? std::clamp(1.0f - p.age / lifetime, 0.0f, 1.0f) : 0.0f;
        p.color.a = p.startAlpha * life;
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
}

void ParticleSystem::describe(Fields& f) {
    f("burstCount", burstCount);
    f("lifetime", lifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("startColor", startColor);
    f("gravity", gravity);
    f("spreadAngle", spreadAngle);
    f("randomSeed", randomSeed);
    f("round", round);
    f("colors", colors);
    f("sizeVariation", sizeVariation);
    f("drag", drag);
    f("colorVariation", colorVariation);
}

}  // namespace spool
