#include "engine/core/RoutineScheduler.h"

#include <cstdio>
#include <exception>

namespace rb {

namespace {
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kPooledClasses = 32;  // frames up to 2 KiB are pooled
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* t_freeFrames[kPooledClasses] = {};
std::size_t FrameClass(std::size_t size) {
    return (size + kFrameGrain - 1) / kFrameGrain;
}

// Frames made ahead, once a thread (about 300 KiB): a routine's first start in play then
// allocates nothing. The small sizes get the most, since many of a kind wait at once (texts
// rising, delayed feedbacks, a wait for the ground started frame after frame).
thread_local bool t_prefilled = false;
void PrefillFrames() {
    if (t_prefilled) return;
    t_prefilled = true;
    for (std::size_t k = 1; k < kPooledClasses; ++k) {
        const std::size_t count = k <= 8 ? 64 : (k <= 16 ? 16 : 2), bytes = k * kFrameGrain;
        char* block = static_cast<char*>(::operator new(count* bytes));
        for (std::size_t i = 0; i < count; ++i) {
            auto* f = reinterpret_cast<FreeFrame*>(block + i * bytes);
            f->next = t_freeFrames[k];
            t_freeFrames[k] = f;
        }
    }
}
}  // namespace

RoutineScheduler::RoutineScheduler() {
    m_entries.reserve(256);
    PrefillFrames();
}

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t k = FrameClass(size);
    if (k >= kPooledClasses) return ::operator new(size);
    if (FreeFrame* f = t_freeFrames[k]) {
        t_freeFrames[k] = f->next;
        return f;
    }
    return ::operator new(k* kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t k = FrameClass(size);
    if (k >= kPooledClasses) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_freeFrames[k];
    t_freeFrames[k] = f;
}

void Routine::promise_type::unhandled_exception() {
    // No exception crosses the frame loop: the routine simply ends.
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "routine ended by an exception: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "routine ended by an unknown exception\n");
    }
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
    Sweep();
}

void RoutineScheduler::Arm(Routine::Handle h, const Clock& clock) {
    WaitState& w = h.promise().wait;
    switch (w.kind) {
        case WaitKind::GameSeconds:
            w.until = clock.gameTime + w.seconds;
            break;
        case WaitKind::RealSeconds:
            w.until = clock.realTime + w.seconds;
            break;
        case WaitKind::FixedStep:
            w.frame = clock.fixedTick;
            break;
        default:
            w.frame = clock.frame;
            break;
    }
}

RoutineId RoutineScheduler::Start(Routine routine, Handle owner, const Clock& clock) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    const RoutineId id = m_nextId++;
    // Listed before its first step runs, so that a stop from inside that step (the routine
    // deactivating its own object, say) reaches it too. The table only grows while a body runs,
    // so the index stays good.
    const std::size_t index = m_entries.size();
    m_entries.push_back({id, owner, h, false});
    ++m_depth;
    h.resume();
    --m_depth;
    Entry& e = m_entries[index];
    const bool over = h.done() || e.dead;
    if (over)
        e.dead = true;
    else
        Arm(h, clock);
    Sweep();
    return over ? 0 : id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& e : m_entries)
        if (e.id == id) e.dead = true;
    if (m_depth == 0) Sweep();
}

void RoutineScheduler::StopAllOf(Handle owner) {
    for (Entry& e : m_entries)
        if (e.owner == owner) e.dead = true;
    if (m_depth == 0) Sweep();
}

void RoutineScheduler::StopAll() {
    for (Entry& e : m_entries) e.dead = true;
    if (m_depth == 0) Sweep();
}

std::size_t RoutineScheduler::Count() const {
    std::size_t n = 0;
    for (const Entry& e : m_entries) n += e.dead ? 0 : 1;
    return n;
}

bool RoutineScheduler::Ready(const Entry& e, const Clock& clock, bool fixedPhase) const {
    const WaitState& w = e.handle.promise().wait;
    constexpr double kEps = 1e-9;  // frame times add up in binary; 30 × 1/60 must reach 0.5
    if (fixedPhase) return w.kind == WaitKind::FixedStep && clock.fixedTick > w.frame;
    switch (w.kind) {
        case WaitKind::NextFrame:
            return clock.frame > w.frame;
        case WaitKind::GameSeconds:
            return clock.gameTime + kEps >= w.until;
        case WaitKind::RealSeconds:
            return clock.realTime + kEps >= w.until;
        case WaitKind::Condition:
            return clock.frame > w.frame && (!w.condition || w.condition());
        case WaitKind::Routine: {
            for (const Entry& c : m_entries)
                if (c.id == w.child && !c.dead) return false;
            return true;
        }
        default:
            return false;
    }
}

void RoutineScheduler::ResumeFixedStep(const Clock& clock) {
    RunPass(clock, true);
}

void RoutineScheduler::ResumeFrame(const Clock& clock) {
    RunPass(clock, false);
}

void RoutineScheduler::RunPass(const Clock& clock, bool fixedPhase) {
    // Conditions and bodies may stop routines (by deactivating an object): the table keeps still
    // until the pass is over. Routines started during the pass wait for the next one.
    ++m_depth;
    const std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (m_entries[i].dead || !Ready(m_entries[i], clock, fixedPhase) || m_entries[i].dead) continue;
        Routine::Handle h = m_entries[i].handle;  // not const: resume() is not const everywhere
        h.resume();
        if (h.done())
            m_entries[i].dead = true;
        else if (!m_entries[i].dead)
            Arm(h, clock);
    }
    --m_depth;
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (m_depth > 0) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].dead) {
            m_entries[i].handle.destroy();
        } else {
            m_entries[out++] = m_entries[i];
        }
    }
    m_entries.resize(out);
}

}  // namespace rb
