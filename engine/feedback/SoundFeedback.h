// Plays a named sound; the volume is scaled by the list's intensity.
#pragma once

#include <string>

#include "engine/feedback/Feedback.h"

namespace rb {

class SoundFeedback : public Feedback {
  public:
    const char* TypeName() const override { return "Sound"; }
    std::string sound;
    float volume = 1;
    void PlayFeedback(Vector3 position, float intensity) override;
};

}  // namespace rb
