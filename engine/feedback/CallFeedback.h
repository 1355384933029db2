// Calls a bound operation of a component ({target, component, operation, args}).
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/feedback/Feedback.h"

namespace rb {

class CallFeedback : public Feedback {
  public:
    const char* TypeName() const override { return "Call"; }
    Binding call;
    void PlayFeedback(Vector3 position, float intensity) override;
};

}  // namespace rb
