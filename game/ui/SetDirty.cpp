#include "game/ui/SetDirty.h"

#include "engine/core/GameObject.h"

namespace game {

void SetDirty::Reset() {
    m_graphic = GetComponent<rb::Graphic>();
}

// Content has no editor reset: an unset graphic is looked up once the object is live.
void SetDirty::Awake() {
    if (!m_graphic) Reset();
}

void SetDirty::Update() {
    if (rb::Graphic* g = m_graphic.Get()) g->SetVerticesDirty();
}

}  // namespace game
