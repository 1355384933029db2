// Owns the running routines and resumes each at the boundary its wait names.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace rb {

class RoutineScheduler {
  public:
    struct Clock {
        std::int64_t frame = 0;      // frames begun so far
        std::int64_t fixedTick = 0;  // physics ticks done so far
        double gameTime = 0.0;
        double realTime = 0.0;
    };

    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait; returns 0 if it finished right away.
    RoutineId Start(Routine routine, Handle owner, const Clock& clock);
    void Stop(RoutineId id);
    void StopAllOf(Handle owner);
    void StopAll();

    // After each physics tick: routines waiting for the physics step.
    void ResumeFixedStep(const Clock& clock);
    // After the frame's Update: routines waiting for the next frame, a time, or a condition.
    void ResumeFrame(const Clock& clock);

    std::size_t Count() const;

  private:
    struct Entry {
        RoutineId id = 0;
        Handle owner;
        Routine::Handle handle;
        bool dead = false;
    };
    bool Ready(const Entry& e, const Clock& clock, bool fixedPhase) const;
    void RunPass(const Clock& clock, bool fixedPhase);
    void Arm(Routine::Handle h, const Clock& clock);
    void Sweep();

    std::vector<Entry> m_entries;
    RoutineId m_nextId = 1;
    int m_depth = 0;  // > 0 while a routine body runs: destruction waits for Sweep
};

}  // namespace rb
