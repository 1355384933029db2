#include "game/flow/LevelManager.h"

namespace game {

void LevelManager::Update() {
    rb::ProgressBar* bar = DistanceProgressBarWidget.Get();
    if (!DistanceProgressBar || !bar || !bar->isActiveAndEnabled()) return;
    if (!PlayerPos || !EndPos) return;
    const float end = EndPos->transform().position().z;
    if (end == 0.0f) return;  // an end marker at z = 0 has no fraction
    // Absolute world z over the end's z: a level must start at z = 0; not clamped.
    bar->UpdateBar(PlayerPos->transform().position().z / end);
}

}  // namespace game
