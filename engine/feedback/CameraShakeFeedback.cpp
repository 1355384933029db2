/*
 * Adds a shake to the named camera or to one found in the world; without either it does nothing.
 */
#include "engine/feedback/CameraShakeFeedback.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"

namespace rb {

void CameraShakeFeedback::PlayFeedback(Vector3, float intensity) {
    VirtualCamera* cam = camera.Get();
    // The camera found is not stored, so the search repeats at the next play.
    if (!cam)
        if (World* w = world()) cam = w->FindObjectOfType<VirtualCamera>();
    if (cam) cam->AddShake(amplitude * intensity, duration);
}

}  // namespace rb
