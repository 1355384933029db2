// Plays a named haptic pattern.
#pragma once

#include <string>

#include "engine/feedback/Feedback.h"

namespace rb {

class HapticFeedback : public Feedback {
  public:
    const char* TypeName() const override { return "Haptic"; }
    std::string pattern = "LightImpact";
    void PlayFeedback(Vector3 position, float intensity) override;
};

}  // namespace rb
