// Plays, stops or bursts a particle effect, optionally moved to the play position first.
#pragma once

#include "engine/core/Object.h"
#include "engine/feedback/Feedback.h"

namespace rb {

class ParticleSystem;

enum class ParticlesMode { Play, Stop, Emit };
template <>
struct EnumNames<ParticlesMode> {
    static constexpr std::array names{"Play", "Stop", "Emit"};
};

class ParticlesFeedback : public Feedback {
  public:
    const char* TypeName() const override { return "Particles"; }
    Ref<ParticleSystem> particles;
    ParticlesMode mode = ParticlesMode::Play;
    int emitCount = 10;
    bool moveToPosition = false;
    void PlayFeedback(Vector3 position, float intensity) override;
};

}  // namespace rb
