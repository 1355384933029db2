/*
 * Switches off contacts between objects both on layer 2, if a physics system exists.
 */
#include "game/flow/SetPhysicsLayersMatrix.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

void SetPhysicsLayersMatrix::Awake() {
    if (auto* physics = world().GetSystem<rb::PhysicsWorld>()) physics->IgnoreLayerCollision(2, 2, true);
}

}  // namespace game
