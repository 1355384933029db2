#include "engine/render/Rotator.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Focus.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace rb {

void Rotator::Owe(double seconds) {
    m_missed += seconds;
    // About one axis the turn repeats: keep the owed time within a turn so it stays precise.
    const Vector3 v = degreesPerSecond;
    if ((v.x != 0) + (v.y != 0) + (v.z != 0) == 1) {
        const double period = 360.0 / std::fabs(v.x + v.y + v.z);
        if (m_missed >= period) m_missed = std::fmod(m_missed, period);
    }
}

void Rotator::Update() {
    const Time& time = world().time();
    const float dt = time.deltaTime();
    // The frames it rested through, woken now: from the frame before the rest to the last one.
    if (m_restedAt >= 0) {
        if (m_work.mayDraw()) Owe(std::max(0.0, time.time() - dt - m_restedAt));
        m_restedAt = -1;
    }
    if (!m_work.Due(*this)) {
        if (!m_work.mayDraw()) return;  // never seen: nothing to catch up
        Owe(dt);
        if (Focus::Resting(*this)) m_restedAt = time.time();
        return;
    }
    transform().Rotate(degreesPerSecond * (dt + static_cast<float>(m_missed)));
    m_missed = 0;
}

}  // namespace rb
