// Activates, deactivates or toggles an object.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/feedback/Feedback.h"

namespace rb {

enum class SetActiveMode { Activate, Deactivate, Toggle };
template <>
struct EnumNames<SetActiveMode> {
    static constexpr std::array names{"Activate", "Deactivate", "Toggle"};
};

class SetActiveFeedback : public Feedback {
  public:
    const char* TypeName() const override { return "SetActive"; }
    // A handle, so a destroyed object reads as absent and the play is skipped.
    Ref<GameObject> target;
    // Toggle depends on the state at play time, so two plays cancel out; the other modes can be
    // repeated with the same result.
    SetActiveMode mode = SetActiveMode::Activate;
    void PlayFeedback(Vector3 position, float intensity) override;
};

}  // namespace rb
