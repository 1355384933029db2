/*
 * Passes the pattern name to the world's haptics system; without a world or that system nothing
 * plays.
 */
#include "engine/feedback/HapticFeedback.h"

#include "engine/services/Haptics.h"

namespace rb {

void HapticFeedback::PlayFeedback(Vector3, float) {
    World* w = world();
    if (!w) return;
    if (auto* haptics = w->GetSystem<Haptics>()) haptics->Play(pattern);
}

}  // namespace rb
