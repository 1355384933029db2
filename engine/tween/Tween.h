// A handle to one running tween of a TweenSystem. Handles are weak: once the tween is killed (or
// completed with auto-kill), every call is a harmless no-op and IsValid() is false.
//
//   tweens.Jump(ball.transform(), landing, 2.0f, 1, 0.8f).SetEase(curve).OnUpdate([this] { Check(); });
#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace rb {

class TweenSystem;

enum class LoopType { Restart, Yoyo, Incremental };

template <>
struct EnumNames<LoopType> {
    static constexpr std::array names{"Restart", "Yoyo", "Incremental"};
};

class Tween {
  public:
    Tween() = default;
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : m_system(system), m_index(index), m_generation(generation) {}

    bool IsValid() const;  // not killed

    // --- settings (chainable; meant right after creation)
    Tween& SetEase(Ease ease);
    Tween& SetEase(const AnimationCurve& curve);  // the curve maps time fraction -> way fraction
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1 loops for ever
    Tween& SetAutoKill(bool autoKill);  // default true: the tween ends with its completion
    Tween& SetUnscaled(bool unscaled);  // run on real time (menus while paused)
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    // --- the nine commands
    void Play();           // resume in the current direction
    void PlayBackwards();  // run towards the start
    void PlayForward();    // run towards the end
    void Pause();
    void TogglePause();
    void Rewind();    // back to the start value (delay included), paused
    void Restart();   // back to the start and play forward, the delay again first
    void Complete();  // jump to the end value and complete
    void Kill();      // stop now; the value stays where it is

    // --- state
    bool isPlaying() const;
    bool isComplete() const;
    bool isBackwards() const;
    float elapsed() const;  // in the current loop, seconds, without the delay
    float duration() const;

    bool operator==(const Tween&) const = default;

  private:
    TweenSystem* m_system = nullptr;
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

}  // namespace rb
