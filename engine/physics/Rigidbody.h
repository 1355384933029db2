// A physics body on a scene object. Its colliders are the enabled colliders on its object and on
// its children that have no nearer body. The body's origin is its transform's origin.
//
// Velocity integration, each physics step, for a dynamic body that is awake:
//   v <- (v + (gravity if useGravity + accumulated force / mass) × step) / (1 + drag × step)
// then contacts resolve and the position advances by v × step. Velocity changes and impulses act
// at once on the velocity that velocity() reads; forces and accelerations act over the next step.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/content/CheckedValue.h"
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

class btRigidBody;
class btCompoundShape;

namespace rb {

class Collider;
class PhysicsWorld;
struct BulletState;
struct Registries;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Freeze flags per world axis. Authored as an array of names or the integer value.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flags)) != 0;
}

template <>
struct FieldCodec<RigidbodyConstraints> {
    static constexpr const char* name =
        "constraints (an array of names such as \"FreezePositionX\", or an integer)";
    static void Read(const nlohmann::json& j, RigidbodyConstraints& out, LoadContext& ctx);
};

class Rigidbody final : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;
    const char* TypeName() const override { return "Rigidbody"; }

    float mass() const { return m_mass; }
    void SetMass(float kg);  // must be above 0; other values are refused with a log line
    float drag() const { return m_drag; }
    void SetDrag(float drag);  // at least 0
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return m_isKinematic; }
    // A kinematic body is moved only by its owner (transform writes, MovePosition) and pushes
    // dynamic bodies without being pushed.
    void SetKinematic(bool on);
    // Debris (the pieces of something broken) meets everything but other debris, and once
    // slow falls asleep sooner than other bodies.
    bool isDebris() const { return m_isDebris; }
    void SetDebris(bool on);
    RigidbodyConstraints constraints() const { return m_constraints; }
    void SetConstraints(RigidbodyConstraints c);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 w);
    Vector3 position() const;  // the body's pose as physics knows it
    Quaternion rotation() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Moves the body to the pose at the next step (a kinematic body sweeps there, pushing what
    // it meets; a dynamic one is placed there keeping its velocity).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    void WakeUp();
    bool IsSleeping() const;

    PhysicsWorld* physicsWorld() const { return m_physics; }

  protected:
    void OnAdopted() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class Collider;
    friend struct BulletState;
    friend void RegisterPhysicsTypes(Registries&);

    void ApplyToBody();  // pushes the settings above to the Bullet body

    CheckedFloat<0, kUnbounded, true> m_mass{1.0f};
    CheckedFloat<0> m_drag{0.0f};
    CheckedFloat<0> m_angularDrag{0.05f};
    bool m_useGravity = true;
    bool m_isKinematic = false;
    bool m_isDebris = false;
    RigidbodyConstraints m_constraints = RigidbodyConstraints::None;

    // State kept while the body is not in a physics world.
    Vector3 m_velocity;
    Vector3 m_angularVelocity;

    // Owned by the physics world while the body is in it.
    PhysicsWorld* m_physics = nullptr;
    btRigidBody* m_body = nullptr;
    btCompoundShape* m_compound = nullptr;
    int m_index = -1;  // slot in the world's body list
    Vector3 m_force;   // accumulated for the next step
    bool m_hasMoveTarget = false;
    bool m_hasRotationTarget = false;
    Vector3 m_moveTarget;
    Quaternion m_rotationTarget;
    bool m_shapeDirty = true;
    bool m_dirtyListed = false;  // in the world's list of bodies to rebuild
    bool m_childMoved = false;
    bool m_subtreeWritten = false;  // a collider's transform at or below it synced since the last clear
    Vector3 m_stepVelocity;  // entering the last step, before contacts  // a solid child collider was moved
                             // relative to the body
    std::vector<Collider*> m_childColliders;  // solid colliders in the compound, by child index
    std::vector<Collider*> m_attached;        // every collider attached to it, solid or trigger
    Vector3 m_frozenPosition;                 // pose at the start of the step, for frozen axes
    Quaternion m_frozenRotation;
    Vector3 m_appliedScale;  // of the transform when the compound was built
    // What the step need not redo (see BulletState::StepWorld): asleep with its predicted pose taken;
    // kinematic with its velocities last saved standing still and untouched since.
    bool m_restPredicted = false;
    bool m_kinematicAtRest = false;
    // A sleeping kinematic body far from everything that moves is kept out of the library's world
    // (parked), its bounds remembered; see PhysicsParking.cpp.
    bool m_parked = false;
    Vector3 m_parkedMin, m_parkedMax;
};

}  // namespace rb
