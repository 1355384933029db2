/*
 * Hands a scene's authored gravity to its world's physics system.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace rb {

void PhysicsSettings::Awake() {
    // A world without a PhysicsWorld ignores the setting.
    if (auto* physics = world().GetSystem<PhysicsWorld>()) physics->SetGravity(gravity);
}

}  // namespace rb
