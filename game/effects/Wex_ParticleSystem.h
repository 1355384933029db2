// Names the particle systems of a colourable effect: which take the palette material (as their
// own material and their trail material) and which take the palette colour as start colour.
// The secondary lists are kept for authoring and never used.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class Wex_ParticleSystem : public rb::Component {
  public:
    const char* TypeName() const override { return "Wex_ParticleSystem"; }

    std::vector<rb::Ref<rb::ParticleSystem>> MaterialsToChange;
    std::vector<rb::Ref<rb::ParticleSystem>> SecondaryMaterialsToChange;
    std::vector<rb::Ref<rb::ParticleSystem>> ColorsToChange;
    std::vector<rb::Ref<rb::ParticleSystem>> SecondaryColorsToChange;
};

}  // namespace game
