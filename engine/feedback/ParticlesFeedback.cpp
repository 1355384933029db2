/*
 * Drives one referenced particle system according to the mode, and does nothing when it is absent.
 */
#include "engine/feedback/ParticlesFeedback.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace rb {

void ParticlesFeedback::PlayFeedback(Vector3 position, float) {
    ParticleSystem* ps = particles.Get();
    if (!ps) return;
    // Moved before the switch, so that Play and Emit start at the new place; Stop moves it too.
    if (moveToPosition) ps->transform().SetPosition(position);
    switch (mode) {
        case ParticlesMode::Play:
            ps->Play();
            break;
        case ParticlesMode::Stop:
            ps->Stop();
            break;
        case ParticlesMode::Emit:
            ps->Emit(emitCount);
            break;
    }
}

}  // namespace rb
