#include "engine/render/RenderScaler.h"

#include <algorithm>
#include <cmath>

namespace rb {

RenderScaler::RenderScaler(float scale) : m_scale(std::clamp(scale, kMin, kMax)) {}

bool RenderScaler::Frame(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return false;
    // A frame longer than a second is time away (a hidden page), not drawing.
    if (seconds > 1.0) return false;
    m_slowShare += ((seconds > kSlow ? 1.0 : 0.0) - m_slowShare) * 0.05;
    m_fastShare += ((seconds < kFast ? 1.0 : 0.0) - m_fastShare) * 0.05;
    ++m_since;
    float next = m_scale;
    if (m_slowShare > 0.6 && m_since >= kSettle)
        next = std::max(kMin, m_scale - kStep);
    else if (m_fastShare > 0.95 && m_since >= kRiseAfter)
        next = std::min(kMax, m_scale + kStep);
    // Tenths, so that repeated steps land on the same values.
    next = std::round(next * 10.0f) / 10.0f;
    if (next == m_scale) return false;
    m_scale = next;
    m_since = 0;
    return true;
}

}  // namespace rb
