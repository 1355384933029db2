/*
 * Turns by rate times frame time, so 90 degrees per second over 0.5 s gives 45.
 */
#include "engine/render/Rotator.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace rb {

void Rotator::Update() {
    transform().Rotate(degreesPerSecond * world().time().deltaTime());
}

}  // namespace rb
