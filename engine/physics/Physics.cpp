/*
 * Connects physics to content and to a running world. One part parses a body's constraints from
 * bits, a name or a list of names; another declares the authored fields and operations of the
 * body, the colliders and the settings. InstallPhysics creates the world's physics system and
 * brings in objects that are already live, after which colliders enabled later find it through
 * GetSystem in their own OnEnable.
 */
#include "engine/physics/Physics.h"

#include <array>
#include <string_view>

#include "engine/content/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace rb {

namespace {
struct ConstraintName {
    std::string_view name;
    RigidbodyConstraints value;
};
// These names serve both for parsing and for the list in the error message, so a new entry is
// accepted and advertised together. The combined names let content freeze several axes with one
// word.
constexpr std::array kConstraintNames{
    ConstraintName{"None", RigidbodyConstraints::None},
    ConstraintName{"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    ConstraintName{"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    ConstraintName{"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    ConstraintName{"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    ConstraintName{"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    ConstraintName{"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    ConstraintName{"FreezePosition", RigidbodyConstraints::FreezePosition},
    ConstraintName{"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    ConstraintName{"FreezeAll", RigidbodyConstraints::FreezeAll},
};
// FreezeAll doubles as the mask of valid bits, so a constraint bit outside it would be refused in
// integer form.
constexpr std::uint32_t kAllConstraintBits = static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll);
}  // namespace

void FieldCodec<RigidbodyConstraints>::Read(const nlohmann::json& j, RigidbodyConstraints& out,
                                            LoadContext& ctx) {
    if (j.is_number_integer()) {
        const long long v = j.get<long long>();
        // The mask is widened before it is inverted, so bits above the 32nd are caught too:
        // 4294967296 is refused instead of narrowing to 0. Going by the bits the message names, 6
        // freezes position x and y, while 1 is refused. Zero passes and means no constraint.
        if (v < 0 ||
            (static_cast<unsigned long long>(v) & ~static_cast<unsigned long long>(kAllConstraintBits)) != 0)
            return ctx.Error("constraint bits are 2 to 64 (freeze position x, y, z, rotation x, y, z), got " +
                             j.dump());
        out = static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(v));
        return;
    }
    // Shared by the single-name and array forms. It reports the error itself, so callers only have
    // to stop on false; an item that is not a string ends in the same message as an unknown name.
    auto byName = [&ctx](const nlohmann::json& item, RigidbodyConstraints& flag) {
        if (item.is_string())
            for (const auto& n : kConstraintNames)
                if (n.name == item.get<std::string>()) {
                    flag = n.value;
                    return true;
                }
        std::string list;
        for (const auto& n : kConstraintNames)
            list += (list.empty() ? "\"" : ", \"") + std::string(n.name) + "\"";
        ctx.Error("expected one of " + list + ", got " + DescribeJson(item));
        return false;
    };
    if (j.is_string()) {
        // Parsed into a local so that an unknown name leaves the existing constraints alone.
        RigidbodyConstraints f{};
        if (byName(j, f)) out = f;
        return;
    }
    if (j.is_array()) {
        // The array replaces the earlier constraints rather than adding to them, and an empty one
        // clears them all.
        RigidbodyConstraints all = RigidbodyConstraints::None;
        for (std::size_t i = 0; i < j.size(); ++i) {
            RigidbodyConstraints f{};
            ctx.Push(i);
            // The result is held until after Pop, because returning straight from a failure would
            // leave the index on the context's path and mislabel later errors.
            const bool ok = byName(j[i], f);
            ctx.Pop();
            if (!ok) return;
            all = all | f;
        }
        out = all;
        return;
    }
    ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
}

PhysicsWorld* InstallPhysics(World& world) {
    // Returning early also keeps the loops below from adding the same bodies and colliders twice.
    if (auto* existing = world.GetSystem<PhysicsWorld>()) return existing;
    PhysicsWorld* physics = world.AddSystem(std::make_unique<PhysicsWorld>());
    // Objects already live join now (bodies first, so colliders find them).
    for (const auto& o : world.objects())
        for (Rigidbody* b : o->GetComponents<Rigidbody>())
            if (b->isActiveAndEnabled()) physics->AddBody(*b);
    // Asking for the base type covers box, sphere and capsule in one loop. Inactive colliders are
    // skipped because OnEnable adds them when their turn comes.
    for (const auto& o : world.objects())
        for (Collider* c : o->GetComponents<Collider>())
            if (c->isActiveAndEnabled()) physics->AddCollider(*c);
    return physics;
}

void RegisterPhysicsTypes(Registries& registries) {
    ComponentRegistry& r = registries.components;
    // Fields bind to the stored members, so loading one does not pass through a setter, whereas
    // the operations call the body's methods.
    r.Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::m_mass)
        .Field("drag", &Rigidbody::m_drag)
        .Field("angularDrag", &Rigidbody::m_angularDrag)
        .Field("useGravity", &Rigidbody::m_useGravity)
        .Field("isKinematic", &Rigidbody::m_isKinematic)
        .Field("constraints", &Rigidbody::m_constraints)
        .Field("velocity", &Rigidbody::m_velocity)
        .Operation("SetKinematic", &Rigidbody::SetKinematic)
        .Operation("SetUseGravity", &Rigidbody::SetUseGravity)
        .Operation("WakeUp", &Rigidbody::WakeUp);
    // The fields inherited from Collider are listed again for each shape, since a chain declares
    // members for its own type. A new shared field therefore needs a line in all three chains.
    // Loading one assigns the whole ColliderField, which notes the edit.
    r.Register<BoxCollider>("BoxCollider")
        .Field("isTrigger", &BoxCollider::isTrigger)
        .Field("friction", &BoxCollider::friction)
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size)
        .Operation("SetEnabled", &BoxCollider::SetEnabled);
    r.Register<SphereCollider>("SphereCollider")
        .Field("isTrigger", &SphereCollider::isTrigger)
        .Field("friction", &SphereCollider::friction)
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius)
        .Operation("SetEnabled", &SphereCollider::SetEnabled);
    r.Register<CapsuleCollider>("CapsuleCollider")
        .Field("isTrigger", &CapsuleCollider::isTrigger)
        .Field("friction", &CapsuleCollider::friction)
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction)
        .Operation("SetEnabled", &CapsuleCollider::SetEnabled);
    r.Register<PhysicsSettings>("PhysicsSettings").Field("gravity", &PhysicsSettings::gravity);
}

}  // namespace rb
