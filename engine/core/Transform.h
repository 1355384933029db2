// Position, rotation and scale of a scene object, relative to its parent, with the ordered
// children. World values are derived on demand from the parent chain.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace rb {

class GameObject;
class Transform;

// Told when a watched transform changes while its hasChanged is clear (once until it is cleared).
class TransformWatcher {
  public:
    virtual void TransformChanged(Transform& t) = 0;

  protected:
    ~TransformWatcher() = default;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_owner; }

    Vector3 localPosition() const { return m_localPosition; }
    Quaternion localRotation() const { return m_localRotation; }
    Vector3 localScale() const { return m_localScale; }
    Vector3 localEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(m_localRotation * Quaternion::Euler(eulerDegrees)); }
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());

    Transform* parent() const { return m_parent; }
    Transform& root();
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t childCount() const { return m_children.size(); }
    Transform* GetChild(std::size_t i) const { return i < m_children.size() ? m_children[i] : nullptr; }
    const std::vector<Transform*>& children() const { return m_children; }
    // Room for `count` children more than it has, so that hanging them here later allocates nothing.
    void ReserveChildren(std::size_t count) { m_children.reserve(m_children.size() + count); }
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;
    // A descendant by a slash-separated path of names ("Body/Trail"); nullptr when absent.
    Transform* Find(std::string_view path) const;

    // Set by every write to this transform or an ancestor; physics clears it once synced.
    bool hasChanged = false;
    // One watcher at most (physics, for the transforms of its colliders).
    // Setting one wakes work at rest on this transform or above it (a collider going live below a
    // prop's turn makes the turn play).
    void SetWatcher(TransformWatcher* watcher);
    TransformWatcher* watcher() const { return m_watcher; }

  private:
    friend class World;
    void MarkChanged();
    void NoteRestingMove();  // tells the world once, until it has looked
    void WakeRestingAbove();
    // A world position or rotation in the parent's space.
    Vector3 LocalPositionOf(Vector3 world) const {
        return m_parent ? m_parent->InverseTransformPoint(world) : world;
    }
    Quaternion LocalRotationOf(Quaternion world) const {
        return m_parent ? m_parent->rotation().Inverse() * world : world;
    }
    // Forgets parent and children without touching them: the world releases a whole tree at once.
    void ClearLinks() {
        m_parent = nullptr;
        m_children.clear();
    }

    GameObject& m_owner;
    TransformWatcher* m_watcher = nullptr;
    std::uint16_t m_resting = 0;   // components of this object at rest: a move wakes them
    bool m_restMoveNoted = false;  // since the waking pass last looked
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{};
    Quaternion m_localRotation{};
    Vector3 m_localScale{1, 1, 1};
};

}  // namespace rb
