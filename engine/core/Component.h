// The base of every behaviour placed on a scene object. The world calls the lifecycle hooks in a
// fixed order (see docs/engine.md): Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate,
// OnDisable, OnDestroy, and the contact hooks after each physics step.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace rb {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
class PoolUser;
struct Vector3;

// A dense number for each concrete class seen at run time (1, 2, ...), given the first time an
// object of it asks. Shared by every polymorphic base that casts with TypeCast.
std::uint32_t RuntimeTypeId(const std::type_info& type);

// Casts along a class hierarchy without dynamic_cast's name compares: the answer for each
// (concrete class, target) pair is worked out once, with dynamic_cast, then read from a table by
// the object's type id. The pointer adjustment is fixed for a concrete class, so it is kept too.
// The table is fixed storage, so that a first cast in play allocates nothing; a class numbered
// past it is cast with dynamic_cast every time.
inline constexpr std::uint32_t kTypeCastTableSize = 1024;

template <class T, class Base>
T* TypeCast(Base* object) {
    using Target = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Target, std::remove_const_t<Base>>) {
        return object;
    } else {
        if (!object) return nullptr;
        auto* base = const_cast<std::remove_const_t<Base>*>(object);
        // Worked out once a type, on whichever thread meets it first (the content check builds on
        // workers); a thread that races another writes the same values.
        struct Entry {
            std::atomic<std::ptrdiff_t> offset;  // of the Target part
            std::atomic<std::uint8_t> state;     // 0 not worked out yet, 1 a Target, 2 not one
        };
        static Entry table[kTypeCastTableSize];  // by type id
        const std::uint32_t id = object->typeId();
        if (id >= kTypeCastTableSize) return dynamic_cast<T*>(base);
        Entry& entry = table[id];
        std::uint8_t state = entry.state.load(std::memory_order_acquire);
        if (state == 0) {
            Target* t = dynamic_cast<Target*>(base);
            entry.offset.store(t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(base) : 0,
                               std::memory_order_relaxed);
            state = t ? 1 : 2;
            entry.state.store(state, std::memory_order_release);
        }
        if (state == 2) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(base) +
                                    entry.offset.load(std::memory_order_relaxed));
    }
}

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *m_owner; }
    Transform& transform() const;
    World& world() const;  // only valid once the object lives in a world
    bool hasWorld() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Lookups relative to this component's object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Starts a routine owned by this component; it runs at once up to its first wait and ends
    // when the component's object is deactivated or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // This object's concrete class, as a small number (see TypeCast).
    std::uint32_t typeId() const {
        if (m_typeId == 0) m_typeId = RuntimeTypeId(typeid(*this));
        return m_typeId;
    }

    // Attach order, over the whole run: within one object it is the order of its components.
    std::uint64_t serial() const { return m_serial; }

    // What the component holds that spawns from the object pool on its behalf (its feedback
    // lists): the pool asks these, besides the component itself, what they need.
    void AddPoolPart(const PoolUser& part);
    void RemovePoolPart(const PoolUser& part);
    const std::vector<const PoolUser*>& poolParts() const { return m_poolParts; }

    // The registered type name, for messages and the trace.
    virtual const char* TypeName() const { return "Component"; }

    // The box the component's shape fills in its object's local space before the object's scale
    // (centre and half extents); false when it has no shape. The world's bound applies to it.
    virtual bool LocalBounds(Vector3& /*center*/, Vector3& /*half*/) const { return false; }

    // Contact hooks, called after each physics step for this object's colliders (and, for a
    // body, the colliders attached to it).
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

  protected:
    // The component's object has been taken into a world (loaded, placed, or the component added
    // to an object already there), active or not, before any Awake: the place to get ready what
    // later play needs, without waking anything.
    virtual void OnAdopted() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Left alone, these three note that the class has nothing to do there: the world then stops
    // calling them for this component.
    virtual void FixedUpdate() { m_idleHooks |= kIdleFixedUpdate; }
    virtual void Update() { m_idleHooks |= kIdleUpdate; }
    virtual void LateUpdate() { m_idleHooks |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class GameObject;
    friend class World;

    static constexpr std::uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;

    GameObject* m_owner = nullptr;
    mutable std::uint32_t m_typeId = 0;
    std::uint8_t m_idleHooks = 0;
    std::uint64_t m_serial = 0;  // attach order over the whole run: orders an object's components
    std::vector<const PoolUser*> m_poolParts;
    bool m_enabled = true;
    bool m_adopted = false;  // OnAdopted has run
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;  // OnEnable has run and OnDisable has not since
    bool m_destroying = false;
    std::int32_t m_restSlot = -1;  // while off the per-frame hooks at rest: its place in the index
};

}  // namespace rb
