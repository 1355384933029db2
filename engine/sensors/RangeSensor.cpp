#include "engine/sensors/RangeSensor.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Focus.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

RangeSensor::RangeSensor() {
    // Room for a crowd in range: the first detection in play allocates nothing.
    constexpr std::size_t kRoom = 16;
    m_detected.reserve(kRoom);
    m_found.reserve(kRoom);
    m_overlaps.reserve(kRoom);
    m_changed.reserve(kRoom);
    m_firingList.reserve(kRoom);
}

// An object being destroyed is refused here, so the next pulse counts it as lost even if its
// reference still resolves.
bool RangeSensor::Accepts(const GameObject& o) const {
    if (&o == &gameObject() || o.isDestroying()) return false;
    if (tagFilter.empty()) return true;
    return std::find(tagFilter.begin(), tagFilter.end(), o.tag) != tagFilter.end();
}

bool RangeSensor::IsDetected(const GameObject& o) const {
    return std::any_of(m_detected.begin(), m_detected.end(),
                       [&o](const Ref<GameObject>& r) { return r.Get() == &o; });
}

float RangeSensor::Reach() const {
    const Vector3 s = transform().lossyScale();
    return sensorRange * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void RangeSensor::Pulse() {
    PhysicsWorld* physics = hasWorld() ? world().GetSystem<PhysicsWorld>() : nullptr;
    if (!physics) return;
    physics->OverlapSphere(transform().position(), Reach(), detectsOnLayers, m_overlaps, detectsTriggers);
    const Rigidbody* own = GetComponentInParent<Rigidbody>();
    m_found.clear();
    for (Collider* c : m_overlaps) {
        GameObject& o = c->gameObject();
        if (own && c->attachedRigidbody() == own) continue;
        if (!Accepts(o)) continue;
        if (std::none_of(m_found.begin(), m_found.end(),
                         [&o](const Ref<GameObject>& r) { return r.Get() == &o; }))
            m_found.emplace_back(&o);
    }

    // Lost first (in detection order), then the new ones in the order the world lists them.
    m_changed.clear();
    for (std::size_t i = 0; i < m_detected.size();) {
        GameObject* o = m_detected[i].Get();
        const bool still = o && std::any_of(m_found.begin(), m_found.end(),
                                            [o](const Ref<GameObject>& r) { return r.Get() == o; });
        if (still) {
            ++i;
            continue;
        }
        m_changed.push_back(m_detected[i]);
        m_detected.erase(m_detected.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const std::size_t lostCount = m_changed.size();
    for (const Ref<GameObject>& r : m_found)
        if (!IsDetected(*r.Get())) {
            m_detected.push_back(r);
            m_changed.push_back(r);
        }

    if (m_changed.empty()) return;
    // Handlers may pulse again or disable us: work from a list of our own. Only a pulse from
    // inside a handler pays for a fresh one.
    std::vector<Ref<GameObject>> nested;
    std::vector<Ref<GameObject>>& changed = m_firing ? nested : m_firingList;
    changed.assign(m_changed.begin(), m_changed.end());
    const bool outer = !m_firing;
    m_firing = true;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        const Ref<GameObject> r = changed[i];
        if (i < lostCount) {
            onLostDetection.Invoke();
            if (lostDetectionListener && r) lostDetectionListener(*r.Get());
        } else {
            onDetected.Invoke();
            if (detectedListener && r) detectedListener(*r.Get());
        }
    }
    if (outer) m_firing = false;
}

void RangeSensor::GetDetectedByTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    for (const Ref<GameObject>& r : m_detected)
        if (GameObject* o = r.Get(); o && o->tag == tag) out.push_back(o);
}

std::vector<GameObject*> RangeSensor::GetDetectedByTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    GetDetectedByTag(tag, out);
    return out;
}

void RangeSensor::FixedUpdate() {
    if (updateMode != SensorUpdateMode::EachPhysicsStep) return;
    // Asleep while it holds nothing and the player is out of its reach: there is nothing to lose,
    // and what it waits for comes with the player.
    if (!m_focus) m_focus = &Focus::Of(world());
    if (m_detected.empty()) {
        const Vector3 p = transform().position();
        if (!m_focus->Near(p, Reach())) {
            m_focus->Rest(*this, p, Reach());
            return;
        }
    }
    Pulse();
}

void RangeSensor::OnDisable() {
    // Raises no lost events; objects still in range count as new at the first pulse after
    // enabling.
    m_detected.clear();
}

}  // namespace rb
