// Declares the authored fields and operations of the movement components, the stand-alone
// movement modules and bouncers (and the physics layer matrix switch of the level flow) to the
// content registries.
#pragma once

namespace rb {
struct Registries;
}

namespace game {

void RegisterMovementTypes(rb::Registries& registries);

}  // namespace game
