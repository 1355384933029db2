// Declares the authored fields and operations of the developer tools (the debug overlay, its
// tuning panel and toggle, the squash test, the settings label) to the content registries.
#pragma once

namespace rb {
struct Registries;
}

namespace game {

void RegisterDevtoolsTypes(rb::Registries& registries);

}  // namespace game
