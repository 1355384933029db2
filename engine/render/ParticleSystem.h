// A particle effect: bursts and continuous emission from its object along its up axis (a cone),
// each particle with the start colour, lifetime, speed and size, pulled by gravity, shrinking and
// fading as it ages, optionally with a short streak behind it in the trail colour.
// Particles live in world space, in a buffer sized once (maxParticles): no allocation per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace rb {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.2f;
    Color color;
};

class ParticleSystem : public Component {
  public:
    // --- authored settings
    Color startColor = Color::White();
    float startLifetime = 1.0f;  // seconds
    float startSpeed = 4.0f;     // units per second
    float startSize = 0.25f;     // world units
    float gravity = 0.0f;        // multiplies the world's 9.81 downward pull
    int burstCount = 0;          // particles emitted at once when the system starts
    float emissionRate = 0.0f;   // particles per second while playing
    float duration = 1.0f;       // seconds of emission per cycle
    bool loop = false;
    bool playOnAwake = true;
    float coneAngle = 30.0f;  // degrees from up; 180 emits in every direction
    int maxParticles = 256;
    Color materialColor = Color::White();  // the particle renderer's material: tints every particle
    Color trailColor = Color::White();     // the trail material
    bool trails = false;
    float trailLength = 0.15f;  // seconds of movement the streak covers

    void SetStartColor(Color c) { startColor = c; }
    void SetMaterialColor(Color c) { materialColor = c; }
    void SetTrailColor(Color c) { trailColor = c; }

    void Play();   // starts a cycle (with its burst); a running system restarts its cycle
    void Stop();   // stops emitting; living particles finish their lives
    void Clear();  // removes every living particle
    // Takes back the colours it was made with (the pool does this for a reused clone, so a colour
    // given to one play is not lent to the next).
    void RestoreAuthoredColors();
    void Emit(int count);  // a burst: traced with where it leaves
    bool isPlaying() const { return m_playing; }
    bool isAlive() const { return m_playing || m_count > 0; }

    int particleCount() const { return m_count; }
    const Particle* particles() const { return m_particles.data(); }

    // Advances the simulation by dt game seconds (the frame does this in Update).
    void Simulate(float dt);

    const char* TypeName() const override { return "ParticleSystem"; }

  protected:
    void OnAdopted() override { Reserve(); }  // a pooled clone gets its room at the load
    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Reserve();
    void Spawn(int count);  // the particles themselves, untraced (the steady stream's)
    float NextRandom();     // own stream: visual noise never moves the game's random numbers

    Color m_authoredStart, m_authoredMaterial, m_authoredTrail;  // as woken
    std::vector<Particle> m_particles;
    int m_count = 0;
    bool m_playing = false;
    float m_cycleTime = 0;
    float m_emitDebt = 0;
    std::uint32_t m_rng = 0x9e3779b9u;
};

}  // namespace rb
