// Wiring of the physics module into a World and into the content registries.
#pragma once

namespace rb {

class PhysicsWorld;
class World;
struct Registries;

// Adds the physics system to the world (once; a second call returns the first one). Bodies and
// colliders already live in the world join it at once.
PhysicsWorld* InstallPhysics(World& world);

// Declares the authored fields of Rigidbody, the colliders and PhysicsSettings.
void RegisterPhysicsTypes(Registries& registries);

}  // namespace rb
