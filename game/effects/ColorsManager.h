// The game's colour palette: for each palette colour a material (here a material colour, given to
// particle renderers and trails) and a colour (given as particle start colour), and the
// recolouring of an effect with them.
#pragma once

#include <map>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "game/effects/MaterialsColors.h"

namespace game {

class Wex_ParticleSystem;

struct ColorHolder {
    rb::Color material = rb::Color::White();
    rb::Color color = rb::Color::White();
};

class ColorsManager : public rb::Component {
  public:
    const char* TypeName() const override { return "ColorsManager"; }

    std::map<MaterialsColors, ColorHolder> ColorsHolderDict;

    // Gives the effect the palette entry; a colour without an entry changes nothing (logged).
    void ChangeColors(Wex_ParticleSystem* ps, MaterialsColors Color);
};

}  // namespace game

// {"red": {"material": "#ff0000", "color": [1, 0, 0, 1]}, ...}, keys by palette name.
template <>
struct rb::FieldCodec<std::map<game::MaterialsColors, game::ColorHolder>> {
    static constexpr const char* name = "a palette {\"red\": {\"material\": colour, \"color\": colour}, ...}";
    static void Read(const nlohmann::json& j, std::map<game::MaterialsColors, game::ColorHolder>& out,
                     LoadContext& ctx);
};
