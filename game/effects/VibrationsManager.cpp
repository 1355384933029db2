/*
 * Turns each named haptic call into one pattern string and hands it to the world's haptics system.
 * The static methods differ just in that string and share PlayPattern; the member overloads in the
 * class forward to them with the component's own world.
 */
#include "game/effects/VibrationsManager.h"

#include "engine/services/Haptics.h"

namespace game {
namespace {
// A world without a haptics system plays nothing, so callers need no check.
void PlayPattern(rb::World& world, const char* pattern) {
    if (auto* haptics = world.GetSystem<rb::Haptics>()) haptics->Play(pattern);
}
}  // namespace

void VibrationsManager::Haptic_Success(rb::World& w) {
    PlayPattern(w, "Success");
}
void VibrationsManager::Haptic_Failure(rb::World& w) {
    PlayPattern(w, "Failure");
}
void VibrationsManager::Haptic_SoftImpact(rb::World& w) {
    PlayPattern(w, "SoftImpact");
}
void VibrationsManager::Haptic_MediumImpact(rb::World& w) {
    PlayPattern(w, "MediumImpact");
}
void VibrationsManager::Haptic_HeavyImpact(rb::World& w) {
    PlayPattern(w, "HeavyImpact");
}
void VibrationsManager::Haptic_RigidImpact(rb::World& w) {
    PlayPattern(w, "RigidImpact");
}
void VibrationsManager::Haptic_LightImpact(rb::World& w) {
    PlayPattern(w, "LightImpact");
}
void VibrationsManager::Haptic_Selection(rb::World& w) {
    PlayPattern(w, "Selection");
}

}  // namespace game
