// Game time, real time and the fixed physics step, as the frame loop keeps them.
#pragma once

#include <cstdint>

namespace rb {

struct TimeSettings {
    float fixedDeltaTime = 0.02f;  // physics step length
    // A frame never advances more than this: below 20 frames a second the game slows rather
    // than jumps (a long frame would swerve the ball through a wall or past a landing).
    float maximumDeltaTime = 1.0f / 20.0f;
};

class Time {
  public:
    // Frame time in game seconds; inside a physics tick it reads as the step length.
    float deltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : m_deltaTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    double time() const { return m_inFixedStep ? m_fixedTime : m_time; }
    double unscaledTime() const { return m_unscaledTime; }
    double fixedTime() const { return m_fixedTime; }
    float timeScale() const { return m_timeScale; }
    std::int64_t frameCount() const { return m_frameCount; }
    std::int64_t fixedTickCount() const { return m_fixedTicks; }
    // The physics ticks this frame runs (known before the first of them).
    int fixedTicksThisFrame() const { return m_ticksThisFrame; }
    bool inFixedTimeStep() const { return m_inFixedStep; }

  private:
    friend class World;
    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    float m_fixedDeltaTime = 0.02f;
    float m_maximumDeltaTime = 1.0f / 20.0f;
    float m_timeScale = 1;
    double m_time = 0;
    double m_unscaledTime = 0;
    double m_fixedTime = 0;
    double m_accumulator = 0;
    std::int64_t m_frameCount = 0;
    std::int64_t m_fixedTicks = 0;
    int m_ticksThisFrame = 0;
    bool m_inFixedStep = false;
};

}  // namespace rb
