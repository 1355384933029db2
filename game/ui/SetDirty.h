// Marks its graphic's mesh as changed every frame, so that animated gradient colours stay current.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace game {

class SetDirty : public rb::Component {
  public:
    rb::Ref<rb::Graphic> m_graphic;  // the graphic on this object when not set

    const char* TypeName() const override { return "SetDirty"; }

  protected:
    void Reset();
    void Awake() override;
    void Update() override;
};

}  // namespace game
