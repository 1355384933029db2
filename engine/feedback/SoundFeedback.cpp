/*
 * Plays the sound at volume times intensity (0.5 at intensity 2 gives 1); without a world, a name
 * or an audio system it stays silent.
 */
#include "engine/feedback/SoundFeedback.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace rb {

void SoundFeedback::PlayFeedback(Vector3, float intensity) {
    World* w = world();
    if (!w || sound.empty()) return;
    if (auto* audio = w->GetSystem<AudioSystem>()) audio->PlaySound(sound, volume * intensity);
}

}  // namespace rb
