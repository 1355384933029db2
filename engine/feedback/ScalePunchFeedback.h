// Punches an object's scale and lets it spring back (the owner's object when none is named).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/feedback/Feedback.h"

namespace rb {

class ScalePunchFeedback : public Feedback {
  public:
    const char* TypeName() const override { return "ScalePunch"; }
    Ref<GameObject> target;
    Vector3 punch{0.2f, 0.2f, 0.2f};  // scaled by the list's intensity
    float duration = 0.3f;
    int vibrato = 10;
    float elasticity = 1;
    void PlayFeedback(Vector3 position, float intensity) override;
};

}  // namespace rb
