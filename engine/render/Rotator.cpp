#include "engine/render/Rotator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace rb {

void Rotator::Update() {
    const float dt = world().time().deltaTime();
    if (!m_work.Due(world(), transform())) {
        m_missed += dt;
        // About one axis the turn repeats: keep the owed time within a turn so it stays precise.
        const Vector3 v = degreesPerSecond;
        const int axes = (v.x != 0) + (v.y != 0) + (v.z != 0);
        if (axes == 1) {
            const double period = 360.0 / std::fabs(v.x + v.y + v.z);
            m_missed = std::fmod(m_missed, period);
        }
        return;
    }
    transform().Rotate(degreesPerSecond * (dt + static_cast<float>(m_missed)));
    m_missed = 0;
}

}  // namespace rb
