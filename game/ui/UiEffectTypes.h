// Registers the interface gradient effects and SetDirty with the content loader.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace game {

void RegisterUiEffectTypes(rb::Registries& registries);

}  // namespace game
