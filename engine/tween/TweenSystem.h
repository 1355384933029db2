// Runs every tween of a world once a frame, on game time (or real time for unscaled tweens),
// after the frame's routines. A tween belongs to a target object: killing the target's tweens
// stops them where they are, and a tween whose target has been destroyed ends silently, so no
// setter ever writes into a destroyed component.
//
// Steady state allocates nothing: tween slots and their buffers are reused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace rb {

class TweenSystem final : public WorldSystem {
  public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;

    // The world's tween system, installed on first use.
    static TweenSystem& Of(World& world);

    // A float between a getter and a setter; `target` owns the tween (it may be null).
    Tween To(const Object* target, std::function<float()> getter, std::function<void(float)> setter,
             float endValue, float duration);
    Tween Move(Transform& t, Vector3 endValue, float duration, bool snapping = false);
    Tween LocalMove(Transform& t, Vector3 endValue, float duration, bool snapping = false);
    // One axis of the local position (0 x, 1 y, 2 z); the other axes are left alone.
    Tween LocalMoveAxis(Transform& t, int axis, float endValue, float duration, bool snapping = false);
    Tween LocalMoveY(Transform& t, float endValue, float duration, bool snapping = false) {
        return LocalMoveAxis(t, 1, endValue, duration, snapping);
    }
    // Hops to endValue: `count` arcs of height `power` (negative dips); a count below 1 is 1.
    Tween Jump(Transform& t, Vector3 endValue, float power, int count, float duration, bool snapping = false);
    Tween LocalJump(Transform& t, Vector3 endValue, float power, int count, float duration,
                    bool snapping = false);
    // To Euler angles in degrees, by the shortest way.
    Tween Rotate(Transform& t, Vector3 eulerDegrees, float duration);
    Tween LocalRotate(Transform& t, Vector3 eulerDegrees, float duration);
    Tween Scale(Transform& t, Vector3 endValue, float duration);
    // Shakes the local scale around its start value: `vibrato` shakes a second, each the strength
    // with alternating sign, shortened at random by up to randomness/180 of it, smaller and smaller
    // with fadeOut; linear by default. It ends exactly on the start scale.
    Tween ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                     bool fadeOut = true);
    // Punches the local scale by `punch` and springs back to the start scale.
    Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

    // Kills every tween of the target, without completing it unless asked; returns how many.
    int Kill(const Object* target, bool complete = false);
    int Kill(const Transform& t, bool complete = false);
    void KillAll();
    int activeCount() const;

    void AnimateTweens(World& world, float deltaTime) override;

    struct Core;  // one tween's state, reused slot by slot

  private:
    friend class Tween;
    Core* Resolve(std::uint32_t index, std::uint32_t generation) const;
    Core& NewCore(const Object* target, float duration, Tween& handle);
    void Advance(Core& c, float dt);
    void Apply(Core& c, float fraction);
    void Capture(Core& c);
    void Finish(Core& c);
    void Release(Core& c);
    void FlushPending();
    void GoTo(Core& c, double position, bool andApply);

    World& m_world;
    std::vector<std::unique_ptr<Core>> m_slots;
    std::vector<std::uint32_t> m_free;     // reusable slots
    std::vector<std::uint32_t> m_pending;  // killed during a walk; freed after it
    std::size_t m_used = 0;                // slots ever used; the rest wait, made up front
    int m_walking = 0;
};

// Installs the tween system on the world (once).
void InstallTweens(World& world);

}  // namespace rb
