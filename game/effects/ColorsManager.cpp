/*
 * Recolours an effect from the palette and reads that palette from JSON. The reader turns colour
 * names into enum keys and fills ColorsHolderDict's map type; ChangeColors later looks a colour up
 * there and hands its two halves to the effect's two lists of particle systems. A palette with any
 * error is rejected whole, so a half-read one never replaces the map already there.
 */
#include "game/effects/ColorsManager.h"

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/Wex_ParticleSystem.h"

namespace game {

void ColorsManager::ChangeColors(Wex_ParticleSystem* ps, MaterialsColors Color) {
    if (!ps) return;
    const auto it = ColorsHolderDict.find(Color);
    if (it == ColorsHolderDict.end()) {
        // The enum may hold a number outside the named colours, so the index is checked before it
        // is used on the names; such a value is logged as its number. A negative one becomes a
        // huge size_t and fails the same check.
        const auto i = static_cast<std::size_t>(Color);
        const auto& names = rb::EnumNames<MaterialsColors>::names;
        world().Log("ColorsManager: no palette entry for " +
                    (i < names.size() ? std::string(names[i]) : std::to_string(static_cast<int>(Color))) +
                    "; the effect keeps its colours");
        return;
    }
    const ColorHolder& pair = it->second;
    // The material half goes to both renderer and trail of these systems, the colour half only to
    // the start colour of those in ColorsToChange. Empty references are skipped.
    for (const auto& ref : ps->MaterialsToChange)
        if (rb::ParticleSystem* p = ref.Get()) {
            p->SetMaterialColor(pair.material);
            p->SetTrailColor(pair.material);
        }
    for (const auto& ref : ps->ColorsToChange)
        if (rb::ParticleSystem* p = ref.Get()) p->SetStartColor(pair.color);
}

}  // namespace game

void rb::FieldCodec<std::map<game::MaterialsColors, game::ColorHolder>>::Read(
    const nlohmann::json& j, std::map<game::MaterialsColors, game::ColorHolder>& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
    std::map<game::MaterialsColors, game::ColorHolder> dict;
    // The context may already carry errors from elsewhere, so success is judged by whether the
    // count grows during this call.
    const std::size_t before = ctx.errors().size();
    const auto& names = EnumNames<game::MaterialsColors>::names;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Each Push needs its Pop on every path, or later errors would be reported under the wrong
        // key; that is why the error branches fall through instead of returning.
        ctx.Push(it.key());
        // names.size() stands for "not found". A match gives the enum value, as the names follow
        // the enum's order: "blue" is at 2, and blue = 2.
        std::size_t index = names.size();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (it.key() == names[i]) index = i;
        if (index == names.size()) {
            ctx.Error("unknown palette colour \"" + it.key() +
                      "\" (colours: red, yellow, blue, orange, purple)");
        } else if (!it.value().is_object()) {
            ctx.Error("expected {\"material\": colour, \"color\": colour}, got " + DescribeJson(it.value()));
        } else {
            // Both halves start white, so an entry that leaves out "material" or "color" keeps
            // white for it without an error.
            game::ColorHolder pair;
            for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                ctx.Push(f.key());
                if (f.key() == "material")
                    FieldCodec<Color>::Read(f.value(), pair.material, ctx);
                else if (f.key() == "color")
                    FieldCodec<Color>::Read(f.value(), pair.color, ctx);
                else
                    ctx.Error("unknown key \"" + f.key() + "\" in a palette entry (keys: material, color)");
                ctx.Pop();
            }
            dict[static_cast<game::MaterialsColors>(index)] = pair;
        }
        ctx.Pop();
    }
    // Errors do not stop the loop, so one load reports every bad entry; out is written only if
    // there were none.
    if (ctx.errors().size() == before) out = std::move(dict);
}
