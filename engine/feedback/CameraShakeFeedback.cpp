/*
 * Turns a feedback's play into a shake of one virtual camera, scaled by intensity.
 */
#include "engine/feedback/CameraShakeFeedback.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"

namespace rb {

void CameraShakeFeedback::PlayFeedback(Vector3, float intensity) {
    VirtualCamera* cam = camera.Get();
    if (!cam) {
        cam = m_found.Get();
        // A camera found earlier is searched for again once gone, inactive or being destroyed; the
        // result may be null.
        if (!cam || !cam->gameObject().activeInHierarchy() || cam->gameObject().isDestroying())
            if (World* w = world()) m_found = cam = w->FindObjectOfType<VirtualCamera>();
    }
    if (cam) cam->AddShake(amplitude * intensity, duration);
}

}  // namespace rb
