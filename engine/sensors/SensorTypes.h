// Declares the range sensor to the content registries.
#pragma once

namespace rb {

struct Registries;

void RegisterSensorTypes(Registries& registries);

}  // namespace rb
