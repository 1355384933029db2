#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace rb {

void VirtualCamera::AddShake(float amplitude, float duration) {
    if (!(amplitude > 0) || !(duration > 0)) return;
    // The weakest (or an expired) slot makes room: a fixed table, nothing allocated.
    Shake* slot = &m_shakes[0];
    for (Shake& s : m_shakes) {
        const float left = s.age >= s.duration ? 0 : s.amplitude * (1 - s.age / s.duration);
        const float slotLeft =
            slot->age >= slot->duration ? 0 : slot->amplitude * (1 - slot->age / slot->duration);
        if (left < slotLeft) slot = &s;
    }
    *slot = {amplitude, duration, 0};
}

void VirtualCamera::RunExtensions(CameraStage stage, float dt) {
    for (const auto& c : gameObject().components()) {
        auto* ext = TypeCast<VirtualCameraExtension>(c.get());
        if (ext && ext->isActiveAndEnabled()) ext->PostPipelineStage(*this, stage, m_state, dt);
    }
}

void VirtualCamera::UpdatePipeline(float dt) {
    Transform& self = transform();
    if (m_snap) {
        m_base = self.position();
        m_state.rotation = self.rotation();
    }
    m_state.position = m_base;
    m_state.fieldOfView = fieldOfView;

    // Body: the follow target plus the offset in world axes, each axis damped on its own.
    if (GameObject* target = follow.Get()) {
        const Vector3 goal = target->transform().position() + followOffset;
        if (m_snap) {
            m_state.position = goal;
        } else if (dt > 0) {
            auto approach = [dt](float from, float to, float damp) {
                if (damp <= 0) return to;
                // Closes about 99% of the gap in `damp` seconds, independent of the frame rate.
                return to + (from - to) * std::exp(-4.6f * dt / damp);
            };
            m_state.position = {approach(m_state.position.x, goal.x, damping.x),
                                approach(m_state.position.y, goal.y, damping.y),
                                approach(m_state.position.z, goal.z, damping.z)};
        }
    } else {
        m_state.position = self.position();
    }
    RunExtensions(CameraStage::Body, dt);
    m_base = m_state.position;  // damping continues from the body's result, without the noise

    // Aim.
    if (GameObject* target = lookAt.Get()) {
        const Vector3 dir = target->transform().position() - m_state.position;
        if (dir.Magnitude() > 1e-5f) m_state.rotation = Quaternion::LookRotation(dir, Vector3::Up());
    } else {
        m_state.rotation = self.rotation();
    }
    RunExtensions(CameraStage::Aim, dt);

    // Noise: smooth sums of sines, so a shake needs no random numbers (the game's stream stays
    // untouched and runs stay reproducible).
    m_noiseTime += dt;
    float amp = 0;
    for (Shake& s : m_shakes) {
        if (s.age >= s.duration) continue;
        amp += s.amplitude * (1 - s.age / s.duration);
        s.age += dt;
    }
    if (amp > 0) {
        const float t = m_noiseTime * 40.0f;
        const Vector3 offset{std::sin(t * 1.00f) + 0.5f * std::sin(t * 2.31f),
                             std::sin(t * 1.37f + 1.1f) + 0.5f * std::sin(t * 2.73f),
                             0.5f * std::sin(t * 1.91f + 2.3f)};
        m_state.position += m_state.rotation * (offset * (amp / 1.5f));
    }
    RunExtensions(CameraStage::Noise, dt);

    RunExtensions(CameraStage::Finalize, dt);
    m_snap = false;
}

}  // namespace rb
