/*
 * Moves an object along a path by tweening one number, the progress, from 0 to 1. Ensure builds
 * the tween once; BuildTable first turns the waypoints into samples with running lengths, and the
 * tween's setter asks PointAt for the place at each new progress. Measuring by length keeps the
 * speed even under a linear ease, however unevenly the waypoints are spaced.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace rb {
namespace {
// Three points make two segments, so 2 * 16 + 1 = 33 samples.
constexpr int kSamplesPerSegment = 16;

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend, so
// neighbouring segments meet at the waypoints.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}
}  // namespace

void TweenPath::Start() {
    Ensure();
    if (autoPlay && m_tween.IsValid()) m_tween.Play();
}

void TweenPath::BuildTable() {
    GameObject* obj = target ? target.Get() : &gameObject();
    Transform& t = obj->transform();
    m_points.clear();
    m_points.push_back(local ? t.localPosition() : t.position());
    for (const Vector3& w : waypoints) m_points.push_back(w);
    if (closed && m_points.size() > 1) m_points.push_back(m_points.front());
    m_samples.clear();
    m_lengths.clear();
    const std::size_t n = m_points.size();
    auto at = [&](std::ptrdiff_t i) {
        if (closed && n > 2) {
            // A closed loop wraps around, skipping the repeated start.
            const auto m = static_cast<std::ptrdiff_t>(n - 1);
            // The double modulo keeps negative indices in range: with three waypoints m is 4, and
            // index -1 gives 3, the last waypoint.
            return m_points[static_cast<std::size_t>(((i % m) + m) % m)];
        }
        // An open path repeats its end points as the missing neighbours.
        return m_points[static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1))];
    };
    m_samples.push_back(m_points.front());
    for (std::size_t s = 0; s + 1 < n; ++s) {
        const auto i = static_cast<std::ptrdiff_t>(s);
        // Starts at 1 because the sample at 0 is already there, as the end of the segment before.
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            const float f = static_cast<float>(k) / kSamplesPerSegment;
            m_samples.push_back(pathType == PathType::Linear
                                    ? Vector3::LerpUnclamped(m_points[s], m_points[s + 1], f)
                                    : CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), f));
        }
    }
    float total = 0;
    m_lengths.push_back(0);
    for (std::size_t i = 1; i < m_samples.size(); ++i) {
        total += Vector3::Distance(m_samples[i - 1], m_samples[i]);
        m_lengths.push_back(total);
    }
}

Vector3 TweenPath::PointAt(float f) const {
    if (m_samples.empty()) return {};
    if (m_samples.size() == 1 || m_lengths.back() <= 0) return m_samples.front();
    const float want = Mathf::Clamp01(f) * m_lengths.back();
    const auto it = std::lower_bound(m_lengths.begin(), m_lengths.end(), want);
    // At least 1, since a want of 0 finds entry 0, which has no sample before it. With lengths 0,
    // 1, 3 and a want of 2, entry 2 is found and the point lies halfway along that leg.
    const std::size_t i = std::max<std::size_t>(1, static_cast<std::size_t>(it - m_lengths.begin()));
    if (i >= m_samples.size()) return m_samples.back();
    const float seg = m_lengths[i] - m_lengths[i - 1];
    return Vector3::LerpUnclamped(m_samples[i - 1], m_samples[i],
                                  seg > 0 ? (want - m_lengths[i - 1]) / seg : 0);
}

bool TweenPath::Ensure() {
    if (m_killed || !hasWorld()) return false;
    if (m_built) return m_tween.IsValid();
    m_built = true;
    GameObject* obj = target ? target.Get() : &gameObject();
    if (!obj) return false;
    BuildTable();
    Ref<GameObject> moved(obj);
    m_progress = 0;
    // This component is the tween's target, so the tween ends with it; the moved object is checked
    // apart, in the setter.
    m_tween = TweenSystem::Of(world()).To(
        this, [this] { return m_progress; },
        [this, moved](float f) {
            m_progress = f;
            GameObject* o = moved.Get();
            if (!o) return;
            const Vector3 p = PointAt(f);
            if (orientToPath) {
                const Vector3 ahead = PointAt(std::min(1.0f, f + 0.01f)) - p;
                // At the end of the way the point ahead is the point itself, so the last rotation
                // is kept.
                if (ahead.SqrMagnitude() > 1e-8f) {
                    const Quaternion look = Quaternion::LookRotation(ahead.Normalized());
                    if (local)
                        o->transform().SetLocalRotation(look);
                    else
                        o->transform().SetRotation(look);
                }
            }
            if (local)
                o->transform().SetLocalPosition(p);
            else
                o->transform().SetPosition(p);
        },
        1.0f, duration);
    m_tween.SetEase(ease).SetDelay(delay).SetLoops(loops, loopType).SetAutoKill(false);
    m_tween.Pause();
    return m_tween.IsValid();
}

}  // namespace rb
