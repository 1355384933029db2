/*
 * Overwrites the frozen axes of the computed camera position, while key presses move the x pin
 * that this override reads. A lane change shows only with freezeX on, because the tween writes
 * nothing but m_XPosition.
 */
#include "game/camera/Wex_cameraLock.h"

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace game {

void Wex_cameraLock::PostPipelineStage(rb::VirtualCamera&, rb::CameraStage stage, rb::CameraState& state,
                                       float) {
    // Pinning again at Finalize undoes whatever a stage after Body did to the position.
    if (stage != rb::CameraStage::Body && stage != rb::CameraStage::Finalize) return;
    if (freezeX) state.position.x = m_XPosition;
    if (freezeY) state.position.y = m_YPosition;
    if (freezeZ) state.position.z = m_ZPosition;
}

void Wex_cameraLock::Update() {
    rb::Input& input = world().input();
    if (input.GetKeyDown(rb::Key::A)) {
        Lane -= 1;
        SetLane();
    }
    if (input.GetKeyDown(rb::Key::D)) {
        Lane += 1;
        SetLane();
    }
}

// The target comes from the lane number, not from the current x: with LaneBasedPos 2, pressing A
// twice from lane 0 aims at -2, then -4, even if the first slide is unfinished.
void Wex_cameraLock::SetLane() {
    // A running lane tween is not stopped: the newest one writes last each frame.
    rb::TweenSystem::Of(world())
        .To(
            this, [this] { return m_XPosition; }, [this](float x) { m_XPosition = x; },
            LaneBasedPos * static_cast<float>(Lane), Duration)
        .SetEase(EaseType);
}

}  // namespace game
