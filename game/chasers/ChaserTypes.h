// Declares the chaser's components to the content loader.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace game {

void RegisterChaserTypes(rb::Registries& r);

}  // namespace game
