// Holds the frame rate on a slow device: the share of the screen's pixels the world is drawn at
// drops a tenth at a time (down to half) while frames take too long, and rises again while they
// are cheap. Its changes wait for a run of frames, so one slow frame changes nothing and the scale
// does not swing between two values.
#pragma once

namespace rb {

class RenderScaler {
  public:
    static constexpr float kMin = 0.5f, kMax = 1.0f, kStep = 0.1f;
    static constexpr double kSlow = 1.0 / 40;  // most recent frames slower than this: draw less
    static constexpr double kFast = 1.0 / 55;  // nearly all faster than this: draw more
    static constexpr int kSettle = 30;         // frames after a change before the next down
    static constexpr int kRiseAfter = 120;     // fast frames before a step up

    explicit RenderScaler(float scale = 1.0f);
    // Takes one frame's real length; true when the scale changed.
    bool Frame(double seconds);
    float scale() const { return m_scale; }

  private:
    float m_scale;
    // Shares of the recent frames (each frame weighs 5%, fading) that were slow, and fast.
    double m_slowShare = 0, m_fastShare = 1;
    int m_since = 0;  // frames since the last change
};

}  // namespace rb
