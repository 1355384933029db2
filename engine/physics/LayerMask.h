// A set of physics layers (bit n = layer n, layers 0..31). Authored as an array of layer numbers
// ([0, 8]), as the raw integer mask, or as "Everything" / "Nothing".
#pragma once

#include <cstdint>

#include "engine/content/FieldCodec.h"

namespace rb {

struct LayerMask {
    std::uint32_t value = 0;

    static constexpr int kLayerCount = 32;

    static constexpr LayerMask Everything() { return {~0u}; }
    static constexpr LayerMask Nothing() { return {0u}; }
    // The mask with only `layer` set; empty for a layer outside 0..31.
    static constexpr LayerMask Layer(int layer) {
        return {layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u};
    }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value & (1u << layer)) != 0;
    }
    constexpr LayerMask operator|(LayerMask o) const { return {value | o.value}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

template <>
struct FieldCodec<LayerMask> {
    static constexpr const char* name =
        "a layer mask (an array of layers 0..31, an integer mask, \"Everything\" or \"Nothing\")";
    static void Read(const nlohmann::json& j, LayerMask& out, LoadContext& ctx);
};

}  // namespace rb
