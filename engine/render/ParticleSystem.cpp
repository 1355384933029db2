/*
 * Runs a buffer of particles that live in world space once they have left their object. Playing
 * starts a cycle, and bursts and the steady stream go through the same spawning routine. A
 * simulated step spawns first and then ages and moves what lives, so a streamed particle already
 * moves in the step that made it. The living ones fill the front of the buffer, from 0 up to
 * m_count; the slots behind are free for reuse.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/World.h"

namespace rb {

void ParticleSystem::Reserve() {
    const int cap = std::clamp(maxParticles, 1, 10000);
    if (static_cast<int>(m_particles.size()) != cap) {
        m_particles.resize(static_cast<std::size_t>(cap));
        m_count = std::min(m_count, cap);
    }
}

void ParticleSystem::Awake() {
    // The handle's index is mixed into the seed, so that systems with different indices do not all
    // throw the same pattern.
    m_rng ^= handle().index * 2654435761u;
    m_authoredStart = startColor;
    m_authoredMaterial = materialColor;
    m_authoredTrail = trailColor;
    Reserve();
}

void ParticleSystem::RestoreAuthoredColors() {
    startColor = m_authoredStart;
    materialColor = m_authoredMaterial;
    trailColor = m_authoredTrail;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    Reserve();
    m_playing = true;
    m_cycleTime = 0;
    m_emitDebt = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Emit(int count) {
    Spawn(count);
    // Bursts only: a steady stream would write a line a frame and say nothing new.
    if (count <= 0 || !hasWorld()) return;
    Trace& trace = world().trace();
    if (!trace.enabled()) return;
    // The object by its path from the top: a pooled clone shows whose child it was made.
    std::string path = gameObject().name;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    const Vector3 p = transform().position();
    auto round = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    trace.Event(
        "burst",
        {{"object", std::move(path)}, {"position", {round(p.x), round(p.y), round(p.z)}}, {"count", count}});
}

void ParticleSystem::Stop() {
    m_playing = false;
}

void ParticleSystem::Clear() {
    m_count = 0;
}

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, and independent of the world's seeded source.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The top 24 bits over 2^24 fit a float exactly, so the result starts at 0 and stays below 1.
    return static_cast<float>(m_rng >> 8) / 16777216.0f;
}

void ParticleSystem::Spawn(int count) {
    Reserve();
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Quaternion rot = t.rotation();
    const float maxAngle = std::clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    for (int i = 0; i < count && m_count < static_cast<int>(m_particles.size()); ++i) {
        // A direction in the cone around up, uniform over the cap's area.
        const float cosMax = std::cos(maxAngle);
        // Equal heights on a sphere cover equal areas, so an even spread of cz is an even spread
        // of directions: 30 degrees gives 0.866 to 1, 180 gives -1 to 1.
        const float cz = 1.0f - NextRandom() * (1.0f - cosMax);
        const float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
        const float phi = NextRandom() * 2.0f * Mathf::Pi;
        const Vector3 local{sz * std::cos(phi), cz, sz * std::sin(phi)};
        Particle& p = m_particles[static_cast<std::size_t>(m_count++)];
        p.position = origin;
        p.velocity = (rot * local) * (startSpeed * (0.75f + 0.5f * NextRandom()));
        p.age = 0;
        // The floor keeps the lifetime above zero, since the renderer divides the age by it.
        p.lifetime = std::max(0.01f, startLifetime * (0.8f + 0.4f * NextRandom()));
        p.size = startSize * (0.8f + 0.4f * NextRandom());
        p.color = startColor;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (m_playing) {
        m_cycleTime += dt;
        if (emissionRate > 0) {
            m_emitDebt += emissionRate * dt;
            // Whole particles leave now and the fraction waits: 20 a second at 0.02 s adds 0.4 a
            // step, so the first leaves in the third step and 0.2 is kept.
            const int n = static_cast<int>(m_emitDebt);
            m_emitDebt -= static_cast<float>(n);
            Spawn(n);
        }
        if (m_cycleTime >= duration) {
            if (loop) {
                m_cycleTime = 0;
                if (burstCount > 0) Emit(burstCount);
            } else {
                m_playing = false;
            }
        }
    }
    const float pull = 9.81f * gravity * dt;
    for (int i = 0; i < m_count;) {
        Particle& p = m_particles[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = m_particles[static_cast<std::size_t>(--m_count)];  // swap-remove: order is not drawn
            // The particle moved into slot i has not been aged yet, so i stays where it is.
            continue;
        }
        p.velocity.y -= pull;
        p.position += p.velocity * dt;
        ++i;
    }
}

void ParticleSystem::Update() {
    Simulate(world().time().deltaTime());
}

}  // namespace rb
