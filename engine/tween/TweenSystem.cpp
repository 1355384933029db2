/*
 * Moves values from a start to an end over time, keeping the state of each tween in a reusable
 * slot and handing out handles of slot index plus generation. A factory method takes a slot with
 * NewCore and stores the end value; the start value is read later by Capture. Each frame
 * AnimateTweens passes time to Advance, which counts delay and loops, then GoTo turns the position
 * into an eased fraction and Apply writes the result. Setters and callbacks may kill or create
 * tweens, so m_walking counts the nested calls in progress and released slots wait in m_pending
 * while it is above zero. The Tween methods at the end look up their slot on each call, so a stale
 * handle does nothing.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace rb {

enum class TweenKind {
    Float,
    Move,
    LocalMove,
    LocalAxis,
    Jump,
    LocalJump,
    Rotate,
    LocalRotate,
    Scale,
    ShakeScale,
    PunchScale
};

// One slot's state. Slots are held by pointer and not freed while the system lives, so a Core
// reference stays usable when m_slots grows inside a callback. Whether it still means the same
// tween must be checked with alive and generation.
struct TweenSystem::Core {
    std::uint32_t generation = 1;
    std::uint32_t index = 0;
    bool alive = false;
    TweenKind kind = TweenKind::Float;
    Handle target;
    bool hasTarget = false;
    Transform* transform = nullptr;  // valid while the target object lives

    // The duration is that of one loop, not of all loops together. delayLeft counts down while
    // delay keeps the full value, so that Rewind can refill it.
    float duration = 0;
    float delay = 0;
    float delayLeft = 0;
    double position = 0;  // seconds into the current loop (double: frame sums must reach the end)
    int loops = 1;
    int loopsDone = 0;
    LoopType loopType = LoopType::Restart;
    bool yoyoBack = false;  // this loop runs end -> start

    Ease ease = kDefaultEase;
    bool useCurve = false;
    AnimationCurve curve;

    bool playing = true;
    bool backwards = false;
    // Set by Capture. Until then the start values are unread, so GoTo stores the position but
    // writes nothing to the target.
    bool started = false;
    bool completed = false;
    bool autoKill = true;
    bool unscaled = false;
    bool snapping = false;

    // Which pair of ends is used depends on the kind: vectors for positions and scale, quaternions
    // for rotations, floats for Float and LocalAxis.
    Vector3 from{}, to{};
    Quaternion qFrom{}, qTo{};
    float fFrom = 0, fTo = 0;
    int axis = 0;
    float power = 0;
    int count = 1;
    int vibrato = 10;
    float randomness = 90;
    float elasticity = 1;
    bool fadeOut = true;
    Vector3 strength{};
    std::vector<Vector3> shake;  // shake targets, kept across reuse

    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

namespace {
Vector3 Snap(Vector3 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}
float Axis(Vector3 v, int a) {
    return a == 0 ? v.x : (a == 1 ? v.y : v.z);
}
// The conditional yields a reference to the chosen component, so the assignment changes v itself.
void SetAxis(Vector3& v, int a, float f) {
    (a == 0 ? v.x : (a == 1 ? v.y : v.z)) = f;
}
}  // namespace

TweenSystem::TweenSystem(World& world) : m_world(world) {
    // Room made up front, so that tweens in play allocate nothing until this many run at once.
    constexpr std::size_t kSlots = 256, kShakeLegs = 32, kCurveKeys = 8;
    m_slots.reserve(kSlots);
    for (std::size_t i = 0; i < kSlots; ++i) {
        m_slots.push_back(std::make_unique<Core>());
        m_slots.back()->shake.reserve(kShakeLegs);
        m_slots.back()->curve.Reserve(kCurveKeys);
    }
    m_free.reserve(kSlots);
    m_pending.reserve(kSlots);
}
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Of(World& world) {
    if (auto* s = world.GetSystem<TweenSystem>()) return *s;
    return *world.JoinSystem(std::make_unique<TweenSystem>(world));
}

void InstallTweens(World& world) {
    TweenSystem::Of(world);
}

// Gives null for an index out of range, a dead slot or an old generation. For example, a handle to
// slot 3 with generation 1 stops resolving once that tween is released, even after a new tween
// takes slot 3 with generation 2.
TweenSystem::Core* TweenSystem::Resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index >= m_slots.size()) return nullptr;
    Core* c = m_slots[index].get();
    return c->alive && c->generation == generation ? c : nullptr;
}

// Takes a slot, resets it to the defaults and fills in the handle. The caller still has to set the
// kind and the end values.
TweenSystem::Core& TweenSystem::NewCore(const Object* target, float duration, Tween& handle) {
    // Released slots first (the latest first), then the next never used one, in slot order.
    std::uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_used++);
        if (index == m_slots.size()) {
            m_slots.push_back(std::make_unique<Core>());
            // Both index lists get room for as many entries as m_slots can hold. A slot waits in
            // at most one of them, so releasing tweens later needs no allocation.
            m_free.reserve(m_slots.capacity());
            m_pending.reserve(m_slots.capacity());
        }
    }
    Core& c = *m_slots[index];
    // The generation must survive the reset below; starting again at 1 could make an old handle
    // match the new tween.
    const std::uint32_t generation = c.generation;
    std::vector<Vector3> shake = std::move(c.shake);  // their storage stays with the slot
    AnimationCurve curve = std::move(c.curve);
    c = Core{};
    c.generation = generation;
    c.index = index;
    c.shake = std::move(shake);
    // Clearing keeps the capacity but drops the old legs; Capture appends, so leftovers would be
    // played first.
    c.shake.clear();
    c.curve = std::move(curve);
    c.curve.Clear();
    c.alive = true;
    // A negative duration becomes zero, which Advance and GoTo treat as being at the end at once.
    c.duration = std::max(0.0f, duration);
    if (target) {
        c.target = target->handle();
        c.hasTarget = true;
    }
    handle = Tween(this, index, generation);
    return c;
}

// The getter is not called here but when the tween first moves, so a value changed during the
// delay is still picked up as the start.
Tween TweenSystem::To(const Object* target, std::function<float()> getter, std::function<void(float)> setter,
                      float endValue, float duration) {
    Tween h;
    Core& c = NewCore(target, duration, h);
    c.kind = TweenKind::Float;
    c.getter = std::move(getter);
    c.setter = std::move(setter);
    c.fTo = endValue;
    return h;
}

// Shared opening of the transform tweens; it expects parameters named t and duration in the
// calling method. The owner is the game object rather than the transform, which is why killing by
// either finds these tweens.
#define RB_TRANSFORM_TWEEN(KIND)                     \
    Tween h;                                         \
    Core& c = NewCore(&t.gameObject(), duration, h); \
    c.kind = TweenKind::KIND;                        \
    c.transform = &t;

Tween TweenSystem::Move(Transform& t, Vector3 endValue, float duration, bool snapping) {
    RB_TRANSFORM_TWEEN(Move)
    c.to = endValue;
    c.snapping = snapping;
    return h;
}

Tween TweenSystem::LocalMove(Transform& t, Vector3 endValue, float duration, bool snapping) {
    RB_TRANSFORM_TWEEN(LocalMove)
    c.to = endValue;
    c.snapping = snapping;
    return h;
}

Tween TweenSystem::LocalMoveAxis(Transform& t, int axis, float endValue, float duration, bool snapping) {
    RB_TRANSFORM_TWEEN(LocalAxis)
    c.axis = std::clamp(axis, 0, 2);
    c.fTo = endValue;
    c.snapping = snapping;
    return h;
}

Tween TweenSystem::Jump(Transform& t, Vector3 endValue, float power, int count, float duration,
                        bool snapping) {
    RB_TRANSFORM_TWEEN(Jump)
    c.to = endValue;
    c.power = power;
    c.count = std::max(1, count);
    c.snapping = snapping;
    return h;
}

Tween TweenSystem::LocalJump(Transform& t, Vector3 endValue, float power, int count, float duration,
                             bool snapping) {
    RB_TRANSFORM_TWEEN(LocalJump)
    c.to = endValue;
    c.power = power;
    c.count = std::max(1, count);
    c.snapping = snapping;
    return h;
}

Tween TweenSystem::Rotate(Transform& t, Vector3 eulerDegrees, float duration) {
    RB_TRANSFORM_TWEEN(Rotate)
    c.qTo = Quaternion::Euler(eulerDegrees);
    return h;
}

Tween TweenSystem::LocalRotate(Transform& t, Vector3 eulerDegrees, float duration) {
    RB_TRANSFORM_TWEEN(LocalRotate)
    c.qTo = Quaternion::Euler(eulerDegrees);
    return h;
}

Tween TweenSystem::Scale(Transform& t, Vector3 endValue, float duration) {
    RB_TRANSFORM_TWEEN(Scale)
    c.to = endValue;
    return h;
}

// The randomness limits keep the jitter within 0 to 1, so it can shorten a shake but not reverse
// it. Linear easing gives the legs equal time; a later SetEase replaces it.
Tween TweenSystem::ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                              bool fadeOut) {
    RB_TRANSFORM_TWEEN(ShakeScale)
    c.strength = strength;
    c.vibrato = std::max(1, vibrato);
    c.randomness = std::clamp(randomness, 0.0f, 180.0f);
    c.fadeOut = fadeOut;
    c.ease = Ease::Linear;
    return h;
}

Tween TweenSystem::PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    RB_TRANSFORM_TWEEN(PunchScale)
    c.strength = punch;
    c.vibrato = std::max(1, vibrato);
    c.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    c.ease = Ease::Linear;
    return h;
}

#undef RB_TRANSFORM_TWEEN

// Reads the start value from the target. It runs once per tween, after the delay or when Complete
// comes first, because later callers check started; a second run would append a second set of
// shake legs.
void TweenSystem::Capture(Core& c) {
    c.started = true;
    Transform* t = c.transform;
    switch (c.kind) {
        case TweenKind::Float:
            c.fFrom = c.getter ? c.getter() : 0.0f;
            break;
        case TweenKind::Move:
        case TweenKind::Jump:
            c.from = t->position();
            break;
        case TweenKind::LocalMove:
        case TweenKind::LocalJump:
            c.from = t->localPosition();
            break;
        case TweenKind::LocalAxis:
            c.fFrom = Axis(t->localPosition(), c.axis);
            break;
        case TweenKind::Rotate:
            c.qFrom = t->rotation();
            break;
        case TweenKind::LocalRotate:
            c.qFrom = t->localRotation();
            break;
        case TweenKind::Scale:
            c.from = t->localScale();
            break;
        case TweenKind::ShakeScale: {
            c.from = t->localScale();
            // The number of legs, at least two so that there is one shake and one return. A
            // vibrato of 10 over 0.5 seconds gives 5.
            const int n = std::max(2, static_cast<int>(std::lround(c.vibrato * c.duration)));
            const float jitter = c.randomness / 180.0f;
            Random& rng = m_world.random();
            float sign = 1;
            for (int i = 0; i < n - 1; ++i) {
                // With 5 legs and fadeOut the sizes are 1, 0.8, 0.6 and 0.4 of the strength, with
                // signs plus, minus, plus, minus; the fifth leg returns to zero.
                const float amp = c.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
                const Vector3 r{1 - jitter * rng.Value(), 1 - jitter * rng.Value(), 1 - jitter * rng.Value()};
                c.shake.push_back(Vector3::Scale(c.strength, r) * (amp * sign));
                sign = -sign;
            }
            c.shake.push_back(Vector3::Zero());  // the last leg comes home
            break;
        }
        case TweenKind::PunchScale:
            c.from = t->localScale();
            break;
    }
}

// Writes the value for an eased fraction e. An ease or curve may leave 0 to 1, and the unclamped
// interpolation lets moves and scales overshoot; jump height, shake and punch clamp e because
// their formulas hold only within that range.
void TweenSystem::Apply(Core& c, float e) {
    Transform* t = c.transform;
    auto place = [&](Vector3 v) { return c.snapping ? Snap(v) : v; };
    switch (c.kind) {
        case TweenKind::Float:
            if (c.setter) c.setter(c.fFrom + (c.fTo - c.fFrom) * e);
            break;
        case TweenKind::Move:
            t->SetPosition(place(Vector3::LerpUnclamped(c.from, c.to, e)));
            break;
        case TweenKind::LocalMove:
            t->SetLocalPosition(place(Vector3::LerpUnclamped(c.from, c.to, e)));
            break;
        case TweenKind::LocalAxis: {
            // The current position is read afresh on each step and one component replaced, so
            // tweens on different axes of the same transform can run together.
            Vector3 p = t->localPosition();
            float v = c.fFrom + (c.fTo - c.fFrom) * e;
            SetAxis(p, c.axis, c.snapping ? std::round(v) : v);
            t->SetLocalPosition(p);
            break;
        }
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            Vector3 p = Vector3::LerpUnclamped(c.from, c.to, e);
            // One parabola a hop: 0 at each landing, `power` at the top.
            const float u = Mathf::Clamp01(e) * static_cast<float>(c.count);
            float f = u - std::floor(u);
            if (u >= static_cast<float>(c.count)) f = 0;
            // The factor 4 brings the peak of f times 1 - f, a quarter, up to 1. With power 2 and
            // 2 hops, e = 0.25 gives u = 0.5 and f = 0.5, so y is 2 above the straight line.
            p.y += c.power * 4.0f * f * (1.0f - f);
            if (c.kind == TweenKind::Jump)
                t->SetPosition(place(p));
            else
                t->SetLocalPosition(place(p));
            break;
        }
        case TweenKind::Rotate:
            t->SetRotation(Quaternion::SlerpUnclamped(c.qFrom, c.qTo, e));
            break;
        case TweenKind::LocalRotate:
            t->SetLocalRotation(Quaternion::SlerpUnclamped(c.qFrom, c.qTo, e));
            break;
        case TweenKind::Scale:
            t->SetLocalScale(Vector3::LerpUnclamped(c.from, c.to, e));
            break;
        case TweenKind::ShakeScale: {
            const int n = static_cast<int>(c.shake.size());
            const float u = Mathf::Clamp01(e) * static_cast<float>(n);
            // The leg being played, going from the previous offset to its own. With 5 legs, e =
            // 0.5 gives u = 2.5, halfway from offset 1 to offset 2. The limit matters at e = 1,
            // where u is 5 and would index past the last leg.
            const int seg = std::min(n - 1, static_cast<int>(u));
            const Vector3 a = seg == 0 ? Vector3::Zero() : c.shake[static_cast<std::size_t>(seg - 1)];
            const Vector3 b = c.shake[static_cast<std::size_t>(seg)];
            t->SetLocalScale(c.from + Vector3::LerpUnclamped(a, b, u - static_cast<float>(seg)));
            break;
        }
        case TweenKind::PunchScale: {
            const float x = Mathf::Clamp01(e);
            // The number of half waves is kept odd, so the last one swings in the punch direction
            // like the first. Vibrato 10 over 1 second gives 1 + 2 * 5 = 11.
            const float halves =
                static_cast<float>(1 + 2 * std::max(1, static_cast<int>(c.vibrato * c.duration / 2)));
            const float phase = x * halves;
            const float swing = std::sin(phase * Mathf::Pi) * (1.0f - x);
            // Odd half waves swing to the opposite side and are scaled by the elasticity; at 0 the
            // scale moves only along the punch and back.
            const float back = static_cast<int>(phase) % 2 == 1 ? c.elasticity : 1.0f;
            t->SetLocalScale(x >= 1 ? c.from : c.from + c.strength * (swing * back));
            break;
        }
    }
}

// Sets the position within the current loop and writes the matching value. It may release the
// tween, so callers check alive and generation before going on.
void TweenSystem::GoTo(Core& c, double position, bool andApply) {
    c.position = std::clamp(position, 0.0, static_cast<double>(c.duration));
    if (!andApply || !c.started) return;
    if (c.hasTarget && !Object::Resolve(c.target)) return Release(c);  // never write into the dead
    float raw = c.duration > 0 ? static_cast<float>(c.position / c.duration) : 1.0f;
    // The fraction is flipped before easing, so a yoyo's way back retraces the same curve in
    // reverse.
    if (c.yoyoBack) raw = 1.0f - raw;
    Apply(c, c.useCurve ? c.curve.Evaluate(raw) : EvaluateEase(c.ease, raw));
}

// Ends the tween without calling onComplete and leaves the target's value as it stands. Raising
// the generation cuts off existing handles at once, although the slot itself may be reused only
// later.
void TweenSystem::Release(Core& c) {
    if (!c.alive) return;
    c.alive = false;
    ++c.generation;
    // After a wrap 0 is skipped, so a handle holding generation 0 never resolves.
    if (c.generation == 0) c.generation = 1;
    // A callback of this tween may be running: its functions are cleared once no walk is on.
    m_pending.push_back(c.index);
    if (m_walking == 0) FlushPending();
}

// Drops the stored functions, and whatever they captured, before the slot goes back to the free
// list. It must not run during a walk, since one of these functions could then be destroyed while
// executing.
void TweenSystem::FlushPending() {
    for (std::uint32_t i : m_pending) {
        Core& p = *m_slots[i];
        p.getter = nullptr;
        p.setter = nullptr;
        p.onUpdate = nullptr;
        p.onComplete = nullptr;
        m_free.push_back(i);
    }
    m_pending.clear();
}

// The flags are set before the callback so that it sees the tween as complete. With autoKill off
// the tween stays in its slot and can be rewound or played backwards.
void TweenSystem::Finish(Core& c) {
    c.completed = true;
    c.playing = false;
    const std::uint32_t generation = c.generation;
    ++m_walking;
    if (c.onComplete) c.onComplete();
    --m_walking;
    // The callback may have killed the tween itself, hence the check before releasing.
    if (c.alive && c.generation == generation && c.autoKill) Release(c);
}

// Moves one tween on by dt: delay first, then position and loops, then the write, onUpdate and, at
// the end, Finish.
void TweenSystem::Advance(Core& c, float dt) {
    if (!c.alive) return;
    // Its target is gone: paused and kept tweens go too, or their slots would outlive the level.
    if (c.hasTarget && !Object::Resolve(c.target)) return Release(c);
    if (!c.playing) return;
    if (!c.backwards && c.delayLeft > 0) {
        c.delayLeft -= dt;
        if (c.delayLeft > 0) return;
        // Time left over from the delay goes into the motion. With 0.01 seconds of delay left and
        // a step of 0.03, the tween moves by 0.02.
        dt = -c.delayLeft;
        c.delayLeft = 0;
    }
    if (!c.started) Capture(c);
    const std::uint32_t generation = c.generation;
    bool finished = false;
    // Playing backwards runs down to the start of the current loop only; it does not undo finished
    // loops and does not call onComplete.
    if (c.backwards) {
        c.position -= dt;
        if (c.position <= 0) {
            c.position = 0;
            c.playing = false;  // back at the start: it waits for a command
        }
    } else {
        c.position += dt;
        // One long step can cross several loops: for an endless tween of 0.5 seconds, a step of
        // 1.2 from the start leaves position 0.2 and two loops done. The small tolerance ends a
        // loop whose frame sums fall just short; GoTo clamps the tiny negative remainder this can
        // leave.
        while (c.position + 1e-6 >= c.duration) {
            ++c.loopsDone;
            // A negative loop count never finishes. The test is "at least" because a completed
            // tween played backwards and then forward again counts past its total, and must still
            // finish at the end.
            if (c.loops >= 0 && c.loopsDone >= std::max(1, c.loops)) {
                c.position = c.duration;
                finished = true;
                break;
            }
            if (c.duration <= 0) {  // endless zero-length loops: one a frame
                break;
            }
            c.position -= c.duration;
            if (c.loopType == LoopType::Yoyo) c.yoyoBack = !c.yoyoBack;
            // The next loop starts where this one ended and covers the same distance: 0 to 3 is
            // followed by 3 to 6.
            if (c.loopType == LoopType::Incremental) {
                const Vector3 dv = c.to - c.from;
                c.from = c.to;
                c.to = c.to + dv;
                const float df = c.fTo - c.fFrom;
                c.fFrom = c.fTo;
                c.fTo += df;
            }
        }
    }
    ++m_walking;
    GoTo(c, c.position, true);
    if (c.alive && c.generation == generation && c.onUpdate) c.onUpdate();
    --m_walking;
    // Finishing comes after the final value is written, so onComplete already sees the target at
    // its end.
    if (finished && c.alive && c.generation == generation) Finish(c);
}

void TweenSystem::AnimateTweens(World& world, float deltaTime) {
    // Real time is capped at a third of a second per frame, so after a stall of 2 seconds unscaled
    // tweens advance by a third of a second only.
    const float realDelta = std::min(world.time().unscaledDeltaTime(), 1.0f / 3.0f);
    ++m_walking;
    const std::size_t n = m_used;  // tweens made during the walk in slots never used start next frame
    // A tween created by a callback in a reused slot further along is still reached in this same
    // walk.
    for (std::size_t i = 0; i < n; ++i) {
        Core& c = *m_slots[i];
        if (c.alive) Advance(c, c.unscaled ? realDelta : deltaTime);
    }
    --m_walking;
    if (m_walking == 0 && !m_pending.empty()) FlushPending();
}

// Returns 0 for a null target, so tweens made without an owner cannot be killed this way.
int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    const Handle h = target->handle();
    int killed = 0;
    for (std::size_t i = 0; i < m_used; ++i) {
        Core& c = *m_slots[i];
        if (!c.alive || !c.hasTarget || !(c.target == h)) continue;
        ++killed;
        if (complete) Tween(this, static_cast<std::uint32_t>(i), c.generation).Complete();
        // Still alive here when completing was not asked for, when autoKill is off, or when the
        // tween had already completed.
        if (c.alive) Release(c);
    }
    return killed;
}

int TweenSystem::Kill(const Transform& t, bool complete) {
    return Kill(&t.gameObject(), complete);
}

void TweenSystem::KillAll() {
    for (auto& c : m_slots)
        if (c->alive) Release(*c);
}

int TweenSystem::activeCount() const {
    int n = 0;
    for (const auto& c : m_slots) n += c->alive ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- Tween handle

#define RB_CORE(ret)                                                         \
    Core* c = m_system ? m_system->Resolve(m_index, m_generation) : nullptr; \
    if (!c) return ret;

using Core = TweenSystem::Core;

bool Tween::IsValid() const {
    return m_system && m_system->Resolve(m_index, m_generation);
}

// Like the other chainable setters, this returns the handle itself even when the tween is gone, so
// a chain of calls needs no check. Of the two SetEase forms, the last one called wins.
Tween& Tween::SetEase(Ease ease) {
    RB_CORE(*this)
    c->ease = ease == Ease::Unset ? kDefaultEase : ease;
    c->useCurve = false;
    return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
    RB_CORE(*this)
    c->curve = curve;
    c->useCurve = true;
    return *this;
}
// Once the tween has started, a new delay takes effect only after the next Rewind or Restart.
Tween& Tween::SetDelay(float seconds) {
    RB_CORE(*this)
    c->delay = std::max(0.0f, seconds);
    if (!c->started) c->delayLeft = c->delay;
    return *this;
}
// Negative counts are stored as -1, meaning endless, and 0 becomes 1.
Tween& Tween::SetLoops(int loops, LoopType type) {
    RB_CORE(*this)
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    RB_CORE(*this)
    c->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    RB_CORE(*this)
    c->unscaled = unscaled;
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    RB_CORE(*this)
    c->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    RB_CORE(*this)
    c->onComplete = std::move(fn);
    return *this;
}

// Resumes in the current direction; a tween that was playing backwards goes on backwards.
void Tween::Play() {
    RB_CORE()
    if (c->completed && !c->backwards) return;  // nothing left to play
    c->playing = true;
}
// Clearing completed lets a finished tween that was kept run back from its end.
void Tween::PlayBackwards() {
    RB_CORE()
    c->backwards = true;
    c->completed = false;
    c->playing = true;
}
void Tween::PlayForward() {
    RB_CORE()
    if (c->backwards) {
        c->backwards = false;
        c->completed = false;
    }
    if (!c->completed) c->playing = true;
}
void Tween::Pause() {
    RB_CORE()
    c->playing = false;
}
void Tween::TogglePause() {
    RB_CORE()
    if (c->playing)
        c->playing = false;
    else
        Play();
}
// Returns to the start and stays paused. The start values are not captured again. yoyoBack has to
// be cleared before GoTo, or position 0 would be flipped to fraction 1 and write the end value.
void Tween::Rewind() {
    RB_CORE()
    c->loopsDone = 0;
    c->backwards = false;
    c->completed = false;
    c->playing = false;
    c->delayLeft = c->delay;
    c->yoyoBack = false;
    ++m_system->m_walking;  // the setter runs: the tween's functions must outlive it
    m_system->GoTo(*c, 0, true);
    --m_system->m_walking;
}
// Rewind refills the delay, so it is waited out again, with the target resting at the start value.
void Tween::Restart() {
    RB_CORE()
    Rewind();
    c->playing = true;
}
// Jumps to the end, even from a pause or a delay, and then runs onUpdate and onComplete. A tween
// that has already completed is left alone, so the callbacks do not run twice.
void Tween::Complete() {
    RB_CORE()
    if (c->completed) return;
    if (c->hasTarget && !Object::Resolve(c->target)) return m_system->Release(*c);
    // A tween completed before its first step still needs its start values, and a shake its legs,
    // for Apply to work with.
    if (!c->started) m_system->Capture(*c);
    c->delayLeft = 0;
    c->backwards = false;
    // The end of the last loop: a yoyo with an even number of loops ends at the start.
    if (c->loops > 0 && c->loopType == LoopType::Yoyo) c->yoyoBack = (c->loops % 2) == 0;
    // An endless tween has -1 loops, so its count stays as it is and it ends at the end of the
    // loop it is in.
    c->loopsDone = std::max(c->loopsDone, c->loops);
    const std::uint32_t generation = c->generation;
    ++m_system->m_walking;
    m_system->GoTo(*c, static_cast<double>(c->duration), true);
    if (c->alive && c->generation == generation && c->onUpdate) c->onUpdate();
    --m_system->m_walking;
    if (c->alive && c->generation == generation) m_system->Finish(*c);
}
void Tween::Kill() {
    RB_CORE()
    m_system->Release(*c);
}

bool Tween::isPlaying() const {
    RB_CORE(false)
    return c->playing;
}
bool Tween::isComplete() const {
    RB_CORE(false)
    return c->completed;
}
bool Tween::isBackwards() const {
    RB_CORE(false)
    return c->backwards;
}
// Seconds into the current loop, without the delay or earlier loops.
float Tween::elapsed() const {
    RB_CORE(0.0f)
    return static_cast<float>(c->position);
}
float Tween::duration() const {
    RB_CORE(0.0f)
    return c->duration;
}

#undef RB_CORE

}  // namespace rb
