#include "engine/render/Rotator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace rb {

void Rotator::Update() {
    const float dt = world().time().deltaTime();
    if (!m_work.Due(world(), transform())) {
        if (!m_work.mayDraw()) return;  // never seen: nothing to catch up
        m_missed += dt;
        // About one axis the turn repeats: keep the owed time within a turn so it stays precise.
        const Vector3 v = degreesPerSecond;
        if ((v.x != 0) + (v.y != 0) + (v.z != 0) == 1) {
            const double period = 360.0 / std::fabs(v.x + v.y + v.z);
            if (m_missed >= period) m_missed = std::fmod(m_missed, period);
        }
        return;
    }
    transform().Rotate(degreesPerSecond * (dt + static_cast<float>(m_missed)));
    m_missed = 0;
}

}  // namespace rb
