#pragma once
// A burst of particles fired at the system's pose and simulated every frame.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Geometry.h"

namespace spool {

/// One live particle, in world space.
struct Particle {
    Vector3 position{0};
    Vector3 velocity{0};
    float age = 0;
    float size = 0;
    Color color = Color::White();
    /// Turn about the view axis (radians) and its rate (radians/s), for flat pieces.
    float spin = 0;
    float spinSpeed = 0;
    /// The colour's alpha at birth; it fades to 0 over the lifetime.
    float startAlpha = 1;
};

/// A particle burst. Play() emits `burstCount` particles at the current world position, moving
/// away along directions spread by `spreadAngle` degrees around the transform's up axis; each
/// lives `lifetime` seconds, falls by `gravity` (world units/s²) and fades out over its life.
/// The render system simulates the live particles once per frame with the frame's delta time.
/// Emission is seeded per system so runs repeat exactly. Particles are soft round dots unless
/// `round` is off (flat pieces that tumble, like confetti); each takes `startColor`, or one of
/// `colors` picked at random when that list is not empty, shifted towards white or black by up
/// to `colorVariation`; sizes vary by ±`sizeVariation`.
class ParticleSystem : public Component {
public:
    int burstCount = 20;
    float lifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.1f;
    Color startColor = Color::White();
    float gravity = 9.81f;
    /// Half the angle of the emission cone; 180 sends particles in every direction.
    float spreadAngle = 180.0f;
    std::uint32_t randomSeed = 1;
    bool round = true;
    std::vector<Color> colors;
    /// Fraction of `startSize` by which a particle's size may differ (0 to 1).
    float sizeVariation = 0;
    /// Velocity lost per second, as a fraction (air drag: 0 none, 3 a quick stop).
    float drag = 0;
    /// How far (0 to 1) a particle's colour may lie towards white or black from the colour it
    /// takes, so that a burst of one colour still shows lighter and darker specks.
    float colorVariation = 0;

    /// Fires a burst at the current pose (live particles of an earlier burst go on).
    void Play();
    /// Removes every live particle.
    void Stop() { particles_.clear(); }
    /// Whether particles are alive.
    bool isPlaying() const { return !particles_.empty(); }
    /// How often Play was called.
    int playCount() const { return playCount_; }
    const std::vector<Particle>& particles() const { return particles_; }

    /// Advances the live particles by `deltaTime` seconds and drops those past their lifetime.
    void Simulate(float deltaTime);

    void describe(Fields& fields) override;

private:
    Vector3 RandomDirection();
    float Random01();
    Color VariedColor(const Color& base);

    std::vector<Particle> particles_;
    std::uint32_t state_ = 0;
    int playCount_ = 0;
};

}  // namespace spool
