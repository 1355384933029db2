// The base of the interface's own feedbacks. An item may name an object that must be showing for
// it to play (active, and not locked by a fade-out): a screen's reset list runs on every screen
// change, also when its screen is hidden or already going, and must then stay silent.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/feedback/Feedback.h"

namespace game {

class UIFeedback : public rb::Feedback {
  public:
    rb::Ref<rb::GameObject> onlyIfShown;  // when set, the item plays only while it is active

    void PlayFeedback(rb::Vector3 position, float intensity) final;

  protected:
    virtual void PlayUI(rb::Vector3 position, float intensity) = 0;
};

}  // namespace game
