// Where the player's attention is: the main camera, and the object the live virtual camera follows
// (remembered after the camera lets it go, as long as it lives). Per-object work whose effect only
// matters close to the player (a sensor that waits for the ball, a prop that turns) asks Near()
// or InSight() and sleeps beyond; it keeps whatever it owes (a detection to lose, a turn to catch
// up) so that waking later gives what running all along would have given.
//
// Work that will sleep for a while rests instead: Rest() takes it off the per-frame hooks, so a
// long level's far props and sensors cost nothing a frame, and the focus puts it back before the
// walk in which a focus point comes within its reach, or once its object moves.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "engine/core/World.h"

namespace rb {

class CameraSystem;

class Focus final : public WorldSystem {
  public:
    // Room added to every reach: the travel of a focus between a test and the next (a ball at
    // 60 units a second moves 1 a frame) and the extent of the colliders tested, many times over.
    static constexpr float kMargin = 8.0f;

    // The world's focus, joined on first use.
    static Focus& Of(World& world);

    // True when `p` lies within reach + kMargin of the main camera or of the followed object;
    // true as well when neither is known (nothing to sleep against).
    bool Near(Vector3 p, float reach);
    // Near enough to the main camera to be drawn: within its far plane, plus kMargin for the
    // object's own size; true when there is no camera.
    bool InSight(Vector3 p);
    // The reach at which a component resting against InSight() is woken: the camera's sight
    // (the margin aside), or 0 when there is no camera.
    float sight() {
        Refresh();
        return m_sight;
    }

    // Takes the live component `c` off the per-frame hooks until Near(where, reach) holds, its
    // object (or an ancestor) moves, or Wake(c). A negative reach: only a move or Wake wakes it.
    // False, with nothing done, when there is nothing to sleep against (no focus point) or `c`
    // is not live; the caller then just goes on as awake.
    bool Rest(Component& c, Vector3 where, float reach);
    void Wake(Component& c);
    static bool Resting(const Component& c) { return World::RestSlot(c) >= 0; }
    std::size_t restingCount() const { return m_restingCount; }

    explicit Focus(World& world) : m_world(world) { m_heads.fill(-1); }

    void WakeResting(World&) override;
    void ComponentDisabled(Component& c) override { Wake(c); }
    void ComponentAdopted(Component&) override;
    void ComponentReleased(Component& c) override;

  private:
    // Where the focus points stand, found once per frame and per physics step.
    void Refresh();

    // The index: entries in cells along z (the way levels run), a cell's entries in a list.
    static constexpr float kCell = 16.0f;
    static constexpr int kCells = 1024;  // cells wrap: a far cell sharing a list costs a test
    struct Entry {
        Component* component = nullptr;
        Vector3 where;
        float reach = 0;           // with the margin; negative: no reach
        int cell = -1;             // its list, or -1 (no reach: in no list)
        int prev = -1, next = -1;  // in its list, or next in the free list
    };
    static int CellOf(float z);
    void Unlink(int slot);

    World& m_world;
    CameraSystem* m_cameras = nullptr;
    Ref<GameObject> m_target;  // the last object the live virtual camera followed
    std::int64_t m_frame = -1;
    double m_stepTime = -1;
    bool m_inStep = false;
    Vector3 m_points[2];
    int m_pointCount = 0;
    Vector3 m_camera;
    float m_sight = 0;  // the main camera's far plane; 0: no camera

    std::vector<Entry> m_entries;
    int m_free = -1;
    std::array<int, kCells> m_heads;
    std::size_t m_restingCount = 0;
    std::size_t m_adopted = 0;  // components in the world: the most that can rest at once
    float m_widest = 0;         // the largest reach at rest, margin included, since the index emptied
};

}  // namespace rb
