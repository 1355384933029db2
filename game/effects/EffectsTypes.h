// Declares the authored fields and operations of the effects components and feedbacks to the
// content registries.
#pragma once

namespace rb {
struct Registries;
}

namespace game {

void RegisterEffectsTypes(rb::Registries& registries);

}  // namespace game
