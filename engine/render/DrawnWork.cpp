/*
 * Tells whether picture-only work is due: Due tries sight first, then a cached walk of the
 * transform tree, and hands work that passes neither to Focus to rest.
 */
#include "engine/render/DrawnWork.h"

#include "engine/camera/Focus.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace rb {

bool NothingDrawn(World& world) {
    Renderer* r = world.GetSystem<Renderer>();
    return r && r->backend().gathers() == RenderBackend::Gather::Nothing;
}

bool MovesOnlyWhatIsDrawn(const Transform& t) {
    if (t.watcher()) return false;
    for (const Transform* c : t.children())
        if (!MovesOnlyWhatIsDrawn(*c)) return false;
    return true;
}

bool DrawnOnlyWork::Due(Component& c) {
    World& world = c.world();
    const Transform& t = c.transform();
    if (m_drawn == Drawn::Unknown) {
        m_drawn = NothingDrawn(world) ? Drawn::No : Drawn::Yes;
        m_focus = &Focus::Of(world);
    }
    const Vector3 p = t.position();
    if (m_drawn == Drawn::Yes && m_focus->InSight(p)) return true;
    // The count starts at zero, so the first call to reach here walks the tree before m_onlyDrawn
    // is read.
    if (--m_recheckIn <= 0) {
        m_onlyDrawn = MovesOnlyWhatIsDrawn(t);
        m_recheckIn = kRecheckFrames;
    }
    if (!m_onlyDrawn) return true;
    // When Rest returns true the count is zeroed, so the next out-of-sight call walks the tree
    // again.
    if (m_focus->Rest(c, p, m_drawn == Drawn::Yes ? m_focus->sight() : 0.0f)) m_recheckIn = 0;
    return false;
}

}  // namespace rb
