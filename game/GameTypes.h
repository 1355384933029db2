// Every component and asset type of the game, declared to the content loader.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace game {

void RegisterGameTypes(rb::Registries& registries);

}  // namespace game
