#pragma once

#include "engine/content/TypeRegistry.h"

namespace game {

// Declares the game-flow components to the content loader.
void RegisterFlowTypes(rb::Registries& registries);

}  // namespace game
