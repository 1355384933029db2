// Authored numbers with a valid range, so that content giving a value outside it (a negative
// mass, a capsule axis of 5) is refused with the field's path instead of misbehaving later.
// They read and assign as the plain number.
#pragma once

#include <string>

#include "engine/content/FieldCodec.h"

namespace rb {

template <float Min, float Max = Mathf::Infinity>
struct CheckedFloat {
    // Starts at the lower bound, so a default-constructed value is in range.
    float value = Min;

    constexpr CheckedFloat() = default;
    // Conversion stores the number unchecked. The range is enforced when content is read, so code
    // that assigns a value must keep to it.
    constexpr CheckedFloat(float v) : value(v) {}
    constexpr operator float() const { return value; }
    // Both ends count as inside. NaN fails both comparisons and is therefore refused.
    static constexpr bool InRange(float v) { return v >= Min && v <= Max; }
};

template <int Min, int Max>
struct CheckedInt {
    int value = Min;

    constexpr CheckedInt() = default;
    constexpr CheckedInt(int v) : value(v) {}
    constexpr operator int() const { return value; }
    static constexpr bool InRange(int v) { return v >= Min && v <= Max; }
};

namespace detail {
inline std::string FormatNumber(float f) {
    // std::to_string writes six decimals, so 60 arrives as "60.000000" and 0.25 as "0.250000".
    // Stripping zeros stops at the point, which keeps the zeros of a whole number such as 100.
    std::string s = std::to_string(f);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace detail

template <float Min, float Max>
struct FieldCodec<CheckedFloat<Min, Max>> {
    static constexpr const char* name = "a number in its range";
    static void Read(const nlohmann::json& j, CheckedFloat<Min, Max>& out, LoadContext& ctx) {
        float v = out.value;
        // The plain codec reports its own errors, so a grown error count is the sign that it
        // failed. Returning then leaves the old value and avoids a second message about the range.
        const std::size_t before = ctx.errors().size();
        FieldCodec<float>::Read(j, v, ctx);
        if (ctx.errors().size() != before) return;
        if (!CheckedFloat<Min, Max>::InRange(v)) {
            // An infinite Max reads as "at least 0" instead of naming a bound; a finite one reads
            // as "from 0 to 90".
            const std::string range = Max == Mathf::Infinity
                                          ? "at least " + detail::FormatNumber(Min)
                                          : "from " + detail::FormatNumber(Min) + " to " + detail::FormatNumber(Max);
            return ctx.Error("must be " + range + ", got " + j.dump());
        }
        out.value = v;
    }
};

template <int Min, int Max>
struct FieldCodec<CheckedInt<Min, Max>> {
    static constexpr const char* name = "an integer in its range";
    static void Read(const nlohmann::json& j, CheckedInt<Min, Max>& out, LoadContext& ctx) {
        // Works on a copy, so a refused number never reaches the field.
        int v = out.value;
        const std::size_t before = ctx.errors().size();
        FieldCodec<int>::Read(j, v, ctx);
        if (ctx.errors().size() != before) return;
        if (!CheckedInt<Min, Max>::InRange(v))
            return ctx.Error("must be an integer from " + std::to_string(Min) + " to " + std::to_string(Max) + ", got " +
                             j.dump());
        out.value = v;
    }
};

}  // namespace rb
