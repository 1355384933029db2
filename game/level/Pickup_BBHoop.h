// A hoop dunked once: its colliders switch off, its body is knocked away, a "+10" floats up at the
// ball and the player gets a forward push.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "engine/feedback/FeedbackList.h"

namespace game {

class Pickup_BBHoop : public rb::Component {
  public:
    rb::FeedbackList DunkedFB;
    rb::Vector3 DunkedForwardForce{};
    rb::Vector3 HoopDestroyForce{};
    bool HoopCollected = false;
    // The first collider's body is the hoop body knocked away; that collider goes off a step later.
    std::vector<rb::Ref<rb::Collider>> toDisable;

    void OnTriggerEnter(rb::Collider& other) override;

    const char* TypeName() const override { return "Pickup_BBHoop"; }

  private:
    rb::Routine HoopCollectedFX(rb::Ref<rb::Collider> other);
};

}  // namespace game
