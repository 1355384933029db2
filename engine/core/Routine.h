// Routines: C++20 coroutines that a component starts and the world resumes at frame and
// physics-step boundaries. A routine body co_awaits one of the waits below.
//
//   Routine Blink() {
//       co_await WaitSeconds{0.5f};        // game time: frozen while the time scale is 0
//       co_await WaitRealSeconds{0.5f};    // real time: runs on while paused
//       co_await WaitUntil{[this] { return ready; }};
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include "engine/core/Coroutine.h"

namespace rb {

using RoutineId = std::uint64_t;

enum class WaitKind { None, NextFrame, FixedStep, GameSeconds, RealSeconds, Condition, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;      // for the timed waits: the clock value to reach
    double seconds = 0.0;    // the requested length, turned into `until` when suspending
    std::int64_t frame = 0;  // the frame (or physics tick) in which the wait began
    std::function<bool()> condition;
    RoutineId child = 0;  // for a wait on a nested routine
};

class Routine {
  public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() {
            return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from free lists by size: starting a routine in steady play allocates nothing
        // once a routine of its size has run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(m_handle, {}); }

  private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

namespace detail {
template <WaitKind K>
struct SimpleWait {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitState{};
        h.promise().wait.kind = K;
        h.promise().wait.seconds = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitNextFrame : detail::SimpleWait<WaitKind::NextFrame> {};
struct WaitFixedStep : detail::SimpleWait<WaitKind::FixedStep> {};
struct WaitSeconds : detail::SimpleWait<WaitKind::GameSeconds> {
    explicit WaitSeconds(double s) { seconds = s; }
};
struct WaitRealSeconds : detail::SimpleWait<WaitKind::RealSeconds> {
    explicit WaitRealSeconds(double s) { seconds = s; }
};
// Condition waits always suspend: the condition is first tested at the next frame's routine
// point, never inside the call that started the routine or reached the wait.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitState{};
        h.promise().wait.kind = WaitKind::Condition;
        h.promise().wait.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitState{};
        h.promise().wait.kind = WaitKind::Condition;
        if (condition) h.promise().wait.condition = [c = std::move(condition)] { return !c(); };
    }
    void await_resume() const noexcept {}
};

}  // namespace rb
