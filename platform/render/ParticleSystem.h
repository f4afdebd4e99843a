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
};

/// A particle burst. Play() emits `burstCount` particles at the current world position, moving
/// away along directions spread by `spreadAngle` degrees around the transform's up axis; each
/// lives `lifetime` seconds, falls by `gravity` (world units/s²) and fades out over its life.
/// The render system simulates the live particles once per frame with the frame's delta time.
/// Emission is seeded per system so runs repeat exactly.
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

    std::vector<Particle> particles_;
    std::uint32_t state_ = 0;
    int playCount_ = 0;
};

}  // namespace spool
