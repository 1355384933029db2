// Calls a bound operation of another feedback item (WexFeedbackPFXCustomColor.SetColor, say).
#pragma once

#include "engine/feedback/FeedbackBinding.h"

namespace rb {

class ItemCallFeedback : public Feedback {
  public:
    const char* TypeName() const override { return "CallItem"; }
    FeedbackBinding call;
    void PlayFeedback(Vector3 position, float intensity) override;
};

}  // namespace rb
