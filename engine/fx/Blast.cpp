/*
 * Pushes nearby non-kinematic bodies away from this object, at once or after a delay, and records
 * how many it reached.
 */
#include "engine/fx/Blast.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

void Blast::Detonate(float delay) {
    if (delay <= 0) return Explode();
    StartRoutine(DetonateAfter(delay));
}

Routine Blast::DetonateAfter(float delay) {
    co_await WaitSeconds{delay};
    Explode();
}

void Blast::Explode() {
    // Cleared before the early return, so a blast that cannot go off reports no hits.
    m_hits = 0;
    if (!hasWorld() || radius <= 0) return;
    const Vector3 centre = transform().position();
    // The bodies in physics, not every object of the level: a blast goes off in play.
    if (const PhysicsWorld* physics = world().GetSystem<PhysicsWorld>())
        physics->ForEachBody([&](Rigidbody& body) {
            if (body.isKinematic() || body.gameObject().isDestroying()) return;
            const Vector3 away = body.transform().position() - centre;
            const float d = away.Magnitude();
            if (d > radius) return;
            // From 1 at the centre to 0 at the edge: with radius 5, force 10 and upwards 1, a body
            // 2 units away gets 6 outwards and 0.6 up.
            const float falloff = 1.0f - d / radius;
            // A body at the very centre has no direction away, so it goes straight up.
            const Vector3 dir = d > 1e-4f ? away / d : Vector3::Up();
            body.AddForce(dir * (force * falloff) + Vector3::Up() * (upwards * falloff),
                          ForceMode::VelocityChange);
            ++m_hits;
        });
    if (world().trace().enabled())
        world().trace().Event("blast", {{"object", gameObject().name}, {"hits", m_hits}});
}

}  // namespace rb
