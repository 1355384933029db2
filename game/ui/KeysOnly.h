// Shows its graphic only where the player has a keyboard: a hint that names keys ("Esc or P
// resumes") is noise on a phone.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace game {

class KeysOnly : public rb::Component {
  public:
    rb::Ref<rb::Graphic> m_graphic;  // the graphic on this object when not set

    const char* TypeName() const override { return "KeysOnly"; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Apply();
};

}  // namespace game
