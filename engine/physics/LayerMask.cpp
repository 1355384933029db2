/*
 * Reads a layer mask from any of its three authored forms, trying name, integer and array in turn.
 * Each failing path reports an error and leaves the caller's mask as it was.
 */
#include "engine/physics/LayerMask.h"

namespace rb {

void FieldCodec<LayerMask>::Read(const nlohmann::json& j, LayerMask& out, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "Everything") return void(out = LayerMask::Everything());
        if (s == "Nothing") return void(out = LayerMask::Nothing());
        return ctx.Error("unknown layer mask \"" + s +
                         "\" (use an array of layers 0..31, an integer, \"Everything\" or \"Nothing\")");
    }
    if (j.is_number_integer()) {
        const long long v = j.get<long long>();
        // -1 has all bits set in two's complement, so it is accepted as the signed spelling of
        // every layer.
        if (v == -1) return void(out = LayerMask::Everything());
        // Checked while still 64 bits wide, since the narrowing below would silently drop higher
        // bits.
        if (v < 0 || v > 0xffffffffll)
            return ctx.Error("a layer mask integer is from 0 to 4294967295 (or -1 for every layer), got " +
                             j.dump());
        out.value = static_cast<std::uint32_t>(v);
        return;
    }
    if (j.is_array()) {
        LayerMask m;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number_integer() || j[i].get<long long>() < 0 ||
                j[i].get<long long>() >= LayerMask::kLayerCount) {
                // Puts the element's index in the error's path.
                ctx.Push(i);
                ctx.Error("a layer is a number from 0 to 31, got " + j[i].dump());
                ctx.Pop();
                return;
            }
            // [0, 8] gives 1 | 256 = 257; a repeated layer changes nothing, and an empty array
            // gives an empty mask.
            m.value |= 1u << j[i].get<int>();
        }
        out = m;
        return;
    }
    ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
}

}  // namespace rb
