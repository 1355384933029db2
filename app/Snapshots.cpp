/*
 * On a frame that is due, traces the position of each named object it finds, rounded to three
 * decimals.
 */
#include "app/Snapshots.h"

#include <cmath>

namespace app {

void Snapshots::Render(rb::World& world) {
    if (world.time().time() + 1e-9 < m_next) return;
    // Counted from this frame, so lateness carries over: at interval 0.5, sampling at 0.51 makes
    // 1.01 next.
    m_next = world.time().time() + m_every;
    auto round = [](float v) { return std::round(v * 1000.0f) / 1000.0f; };
    for (const std::string& name : m_names) {
        rb::GameObject* o = world.Find(name);
        if (!o) continue;
        const rb::Vector3 p = o->transform().position();
        world.trace().Event("snapshot",
                            {{"object", name}, {"position", {round(p.x), round(p.y), round(p.z)}}});
    }
}

}  // namespace app
