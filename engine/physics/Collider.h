// The base of box, sphere and capsule colliders. A collider belongs to the nearest enabled body
// on its object or its parents; without one it is static. A trigger reports overlaps and is not
// solid. Enabling and disabling (Component::SetEnabled, or the object's activation) adds it to
// and removes it from the physics world.
#pragma once

#include <cstdint>

#include "engine/content/CheckedValue.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ColliderField.h"

class btCollisionShape;
class btCollisionObject;

namespace rb {

class PhysicsWorld;
class Rigidbody;
struct BulletState;

class Collider : public Component {
  public:
    ~Collider() override;

    ColliderField<bool> isTrigger{this, false};
    ColliderField<Vector3> center{this, {}};  // in the object's local space
    // Contact friction (Bullet multiplies the two sides'). A body's solid colliders share the
    // lowest friction among them.
    ColliderField<CheckedFloat<0>> friction{this, 0.6f};

    // The body this collider moves with, or none when static.
    Rigidbody* attachedRigidbody() const;
    PhysicsWorld* physicsWorld() const { return m_physics; }
    // World-space bounds' centre of the collider's shape (for tools and tests).
    Vector3 worldCenter() const;

    enum class Shape { Box, Sphere, Capsule };
    Shape shape() const { return m_kind; }
    // Builds the Bullet shape for the given world scale (the magnitudes of the lossy scale); owned
    // by the caller. The world builds each collider's with it; benches mirror a world with it.
    virtual btCollisionShape* CreateShape(Vector3 scale) const = 0;

    // Everything authored that shapes the collider, compared each step to notice edits.
    struct Geometry {
        Vector3 center, size;
        float radius = 0, height = 0, friction = 0;
        int direction = 0;
        bool trigger = false;
        bool operator==(const Geometry&) const = default;
    };

  protected:
    explicit Collider(Shape kind) : m_kind(kind) {}

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend void NoteColliderEdited(Collider&);
    friend struct BulletState;

    PhysicsWorld* m_physics = nullptr;
    int m_index = -1;        // slot in the world's collider list
    int m_riderIndex = -1;   // slot in the world's list of standalone colliders on a body
    std::uint32_t m_id = 0;  // registration order in its world: the stable event order
    Rigidbody* m_attached = nullptr;
    btCollisionShape* m_shape = nullptr;
    btCollisionObject* m_object = nullptr;  // standalone object (static or trigger); none inside a body
    int m_childIndex = -1;                  // index inside the body's compound
    Geometry m_applied;
    Vector3 m_appliedScale;
    Transform* m_transform = nullptr;  // this object's, cached
    bool m_edited = false;             // a field was written since physics last looked
    // A standalone static far from everything that moves is kept out of the library's world
    // (parked), its bounds remembered; see PhysicsParking.cpp.
    bool m_parked = false;
    Vector3 m_parkedMin, m_parkedMax;
    Shape m_kind;
};

}  // namespace rb
