// The level elements declared to the content loader.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace game {

void RegisterLevelTypes(rb::Registries& registries);

}  // namespace game
