// Shakes a virtual camera (the first one in the world when none is named).
#pragma once

#include "engine/core/Object.h"
#include "engine/feedback/Feedback.h"

namespace rb {

class VirtualCamera;

class CameraShakeFeedback : public Feedback {
  public:
    const char* TypeName() const override { return "CameraShake"; }
    Ref<VirtualCamera> camera;
    float amplitude = 0.3f;  // scaled by the list's intensity
    float duration = 0.3f;
    void PlayFeedback(Vector3 position, float intensity) override;

  private:
    Ref<VirtualCamera> m_found;  // the first one, kept while it stays active: a search walks the level
};

}  // namespace rb
