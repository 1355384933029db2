// Registers the interface's screens, their helpers and the interface feedbacks with the loader.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace game {

void RegisterUiTypes(rb::Registries& registries);

}  // namespace game
