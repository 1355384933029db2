#include "game/GameTypes.h"

#include "game/flow/FlowTypes.h"

namespace game {

void RegisterGameTypes(rb::Registries& r) { RegisterFlowTypes(r); }

}  // namespace game
