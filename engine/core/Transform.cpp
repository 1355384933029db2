/*
 * Stores each pose relative to the parent and works out world poses by recursing to the root.
 * World setters convert into parent space first. Pose writes end in MarkChanged, which runs down
 * the subtree, telling watchers and queueing objects with resting components in the World. New
 * parents and watchers also wake resting work upwards, through WakeRestingAbove.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace rb {

// The flag keeps repeated moves from queueing the object again until the World clears it; the room
// AdoptComponent reserves for m_restMoves counts on this.
void Transform::NoteRestingMove() {
    if (!m_resting || m_restMoveNoted) return;
    m_restMoveNoted = true;
    if (World* w = m_owner.world()) w->NoteRestingMoved(m_owner);
}

void Transform::WakeRestingAbove() {
    for (Transform* t = this; t; t = t->m_parent) t->NoteRestingMove();
}

void Transform::SetWatcher(TransformWatcher* watcher) {
    m_watcher = watcher;
    if (watcher) WakeRestingAbove();
}

void Transform::MarkChanged() {
    // Must come before hasChanged is set below, or the watcher would not be told.
    if (m_watcher && !hasChanged) m_watcher->TransformChanged(*this);
    if (m_resting) NoteRestingMove();
    hasChanged = true;
    // Goes on even where hasChanged was already set, since a child's flag may have been cleared
    // separately.
    for (Transform* c : m_children) c->MarkChanged();
}

void Transform::SetLocalPosition(Vector3 p) {
    m_localPosition = p;
    MarkChanged();
}
void Transform::SetLocalRotation(Quaternion q) {
    m_localRotation = q.Normalized();
    MarkChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    m_localScale = s;
    MarkChanged();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = m_localPosition + m_localRotation * Vector3::Scale(m_localScale, local);
    return m_parent ? m_parent->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root down: an unrotated root at x = 1 with scale 2 takes world 7
// to (7 - 1) / 2 = 3. An axis with zero scale yields 0 instead of infinity or NaN.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = m_parent ? m_parent->InverseTransformPoint(world) : world;
    const Vector3 d = m_localRotation.Inverse() * (inParent - m_localPosition);
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(d.x, m_localScale.x), safeDiv(d.y, m_localScale.y), safeDiv(d.z, m_localScale.z)};
}

Vector3 Transform::position() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

Quaternion Transform::rotation() const {
    return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
}

// Multiplies axis by axis and ignores rotation, so it is only approximate when a rotated object
// hangs under an unevenly scaled one.
Vector3 Transform::lossyScale() const {
    return m_parent ? Vector3::Scale(m_parent->lossyScale(), m_localScale) : m_localScale;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(LocalPositionOf(p));
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(LocalRotationOf(q));
}

// Both at once, marked once: a moved tree is walked a single time.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    m_localPosition = LocalPositionOf(p);
    m_localRotation = LocalRotationOf(q).Normalized();
    MarkChanged();
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
    const Vector3 d = worldTarget - position();
    if (d.SqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(d, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    // Refuse cycles: a transform cannot hang below itself.
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;
    // Read before relinking, since all three are derived through m_parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    if (m_parent) {
        auto& sib = m_parent->m_children;
        // Shrinks the old parent's list in place, so a loop that detaches children must walk a
        // copy, as DestroyTrees does.
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    m_parent = newParent;
    if (m_parent) m_parent->m_children.push_back(this);
    m_owner.RefreshActiveInHierarchy();
    WakeRestingAbove();  // work at rest above may now move what physics watches
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = m_parent ? m_parent->lossyScale() : Vector3::One();
        // World scale 6 under parent scale 2 becomes local 3; under 0 nothing could restore it, so
        // 6 is kept.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        m_localScale = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    MarkChanged();
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    const auto& sib = m_parent->m_children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor) return true;
    return false;
}

// Takes the first child of each name without backtracking: given two children called Body,
// "Body/Trail" fails if only the second has a Trail. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (const Transform* c : cur->m_children)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

}  // namespace rb
