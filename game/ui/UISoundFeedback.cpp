/*
 * Plays the named sound at volume times intensity, and does nothing without a world, a name or an
 * audio system.
 */
#include "game/ui/UISoundFeedback.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace game {

void UISoundFeedback::PlayUI(rb::Vector3, float intensity) {
    rb::World* w = world();
    if (!w || sound.empty()) return;
    if (auto* audio = w->GetSystem<rb::AudioSystem>()) audio->PlaySound(sound, volume * intensity);
}

}  // namespace game
