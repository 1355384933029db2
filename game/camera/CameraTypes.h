// Declares the authored fields of the camera components to the content registries.
#pragma once

namespace rb {
struct Registries;
}

namespace game {

void RegisterCameraTypes(rb::Registries& registries);

}  // namespace game
