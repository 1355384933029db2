// Drives the distance bar from the ball's progress towards the end marker.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/feedback/ProgressBar.h"

namespace game {

class LevelManager : public rb::Component {
  public:
    static inline rb::Ref<LevelManager> lm;  // the first live instance

    rb::Ref<rb::GameObject> PlayerPos;
    rb::Ref<rb::GameObject> EndPos;
    bool DistanceProgressBar = false;
    rb::Ref<rb::ProgressBar> DistanceProgressBarWidget;

    const char* TypeName() const override { return "LevelManager"; }

  protected:
    void Awake() override {
        if (!lm) lm = this;
    }
    void Update() override;
};

}  // namespace game
