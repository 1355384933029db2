/*
 * Tracks up to two points, the followed target and the main camera, and lets components rest until
 * one of them comes within reach. Near and InSight answer distance questions from points that
 * Refresh caches. Rest parks a component in the world and files it in a ring of cells along z;
 * WakeResting then searches the cells around each point and unparks what is due. Entries live in
 * one vector, linked by index into cell lists or a free list, and the world keeps each component's
 * slot.
 */
#include "engine/camera/Focus.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Capacity.h"
#include "engine/core/GameObject.h"

#include <cmath>

namespace rb {

Focus& Focus::Of(World& world) {
    if (auto* f = world.GetSystem<Focus>()) return *f;
    return *world.JoinSystem(std::make_unique<Focus>(world));
}

// Recomputes once per frame outside the fixed steps and once per fixed step, told apart by
// fixedTime. Within one of these spans later moves of the target or camera are not seen.
void Focus::Refresh() {
    const Time& time = m_world.time();
    if (time.frameCount() == m_frame && time.inFixedTimeStep() == m_inStep &&
        (!m_inStep || time.fixedTime() == m_stepTime))
        return;
    m_frame = time.frameCount();
    m_inStep = time.inFixedTimeStep();
    m_stepTime = time.fixedTime();
    if (!m_cameras) m_cameras = m_world.GetSystem<CameraSystem>();  // installed after the focus, maybe
    // Without an active camera that follows something, the previous target is kept.
    if (m_cameras)
        if (VirtualCamera* v = m_cameras->activeCamera(); v && v->follow.Get()) m_target = v->follow;
    m_pointCount = 0;
    if (GameObject* t = m_target.Get(); t && !t->isDestroying())
        m_points[m_pointCount++] = t->transform().position();
    m_sight = 0;
    if (Camera* cam = Camera::main(m_world)) {
        m_camera = cam->transform().position();
        m_points[m_pointCount++] = m_camera;
        m_sight = cam->farClipPlane;
    }
}

bool Focus::Near(Vector3 p, float reach) {
    Refresh();
    const float r = reach + kMargin;
    for (int i = 0; i < m_pointCount; ++i)
        if ((m_points[i] - p).SqrMagnitude() <= r * r) return true;
    // With no points at all, everything counts as near.
    return m_pointCount == 0;
}

bool Focus::InSight(Vector3 p) {
    Refresh();
    if (m_sight <= 0) return true;
    const float r = m_sight + kMargin;
    return (m_camera - p).SqrMagnitude() <= r * r;
}

// ---------------------------------------------------------------- work at rest

int Focus::CellOf(float z) {
    const long cell = std::lround(std::floor(z / kCell));
    // The remainder of a negative number is negative, so cell -1 is wrapped to kCells - 1.
    // Far-apart z values can share a cell; the distance test in WakeResting tells them apart.
    return static_cast<int>(((cell % kCells) + kCells) % kCells);
}

void Focus::ComponentAdopted(Component&) {
    // Room for all of them at rest: resting in play allocates nothing.
    ReserveAtLeast(m_entries, ++m_adopted);
}

void Focus::ComponentReleased(Component& c) {
    // Wakes first, so no entry keeps a pointer to a component that has left.
    Wake(c);
    if (m_adopted > 0) --m_adopted;
}

// Returns false when the component stays awake. A negative reach means no point wakes it by
// distance: it stays out of the cells until it is moved, released, woken directly or no points
// remain.
bool Focus::Rest(Component& c, Vector3 where, float reach) {
    Refresh();
    if (m_pointCount == 0 || Resting(c)) return false;
    // A NaN distance would never pass the wake test, and CellOf needs a finite z.
    if (!std::isfinite(where.x) || !std::isfinite(where.y) || !std::isfinite(where.z)) return false;
    int slot = m_free;
    if (slot >= 0) {
        m_free = m_entries[static_cast<std::size_t>(slot)].next;
    } else {
        slot = static_cast<int>(m_entries.size());
        m_entries.emplace_back();
    }
    // On refusal the slot, reused or new, goes onto the free list.
    if (!m_world.Park(c, slot)) {
        m_entries[static_cast<std::size_t>(slot)].next = m_free;
        m_free = slot;
        return false;
    }
    Entry& e = m_entries[static_cast<std::size_t>(slot)];
    e.component = &c;
    e.where = where;
    e.reach = reach < 0 ? -1.0f : reach + kMargin;
    e.prev = -1;
    e.cell = reach < 0 ? -1 : CellOf(where.z);
    e.next = -1;
    if (e.cell >= 0) {
        e.next = m_heads[static_cast<std::size_t>(e.cell)];
        if (e.next >= 0) m_entries[static_cast<std::size_t>(e.next)].prev = slot;
        m_heads[static_cast<std::size_t>(e.cell)] = slot;
        // May stay larger than needed until nothing rests, which costs extra cells to search but
        // misses no entry.
        m_widest = std::max(m_widest, e.reach);
    }
    ++m_restingCount;
    return true;
}

void Focus::Unlink(int slot) {
    Entry& e = m_entries[static_cast<std::size_t>(slot)];
    if (e.cell >= 0) {
        if (e.prev >= 0)
            m_entries[static_cast<std::size_t>(e.prev)].next = e.next;
        else
            m_heads[static_cast<std::size_t>(e.cell)] = e.next;
        if (e.next >= 0) m_entries[static_cast<std::size_t>(e.next)].prev = e.prev;
    }
    e.component = nullptr;
    e.cell = -1;
    e.prev = -1;
    // The same field links cell lists and the free list, so the entry must leave its cell before
    // this.
    e.next = m_free;
    m_free = slot;
    if (--m_restingCount == 0) m_widest = 0;
}

void Focus::Wake(Component& c) {
    const int slot = World::RestSlot(c);
    if (slot < 0) return;
    Unlink(slot);
    m_world.Unpark(c);
}

void Focus::WakeResting(World&) {
    // What moved wakes first: it may now rest elsewhere, found by its next hook.
    for (std::size_t i = 0; i < m_world.restingMoveCount(); ++i)
        if (GameObject* o = m_world.RestingMove(i))
            for (const auto& c : o->components()) Wake(*c);
    m_world.ClearRestingMoves();
    if (m_restingCount == 0) return;
    Refresh();
    if (m_pointCount == 0) {
        // Nothing to sleep against any more: everything at rest is due.
        for (std::size_t s = 0; s < m_entries.size(); ++s)
            if (Component* c = m_entries[s].component) Wake(*c);
        return;
    }
    // Cells to search on each side, with one to spare: a widest reach of 2.5 cells gives 3 + 1 =
    // 4, so 9 cells in all.
    const int span = std::min(kCells, static_cast<int>(std::ceil(m_widest / kCell)) + 1);
    for (int i = 0; i < m_pointCount; ++i) {
        const Vector3 p = m_points[i];
        const int first = CellOf(p.z) - span;
        // The second bound stops the search from going round the ring and visiting a cell twice.
        for (int k = 0; k <= 2 * span && k < kCells; ++k) {
            const int cell = ((first + k) % kCells + kCells) % kCells;
            for (int slot = m_heads[static_cast<std::size_t>(cell)]; slot >= 0;) {
                const Entry& e = m_entries[static_cast<std::size_t>(slot)];
                // Read before Wake, because Unlink points e.next into the free list.
                const int next = e.next;
                if ((e.where - p).SqrMagnitude() <= e.reach * e.reach) Wake(*e.component);
                slot = next;
            }
        }
    }
}

}  // namespace rb
