// Authored numbers with a valid range, so that content giving a value outside it (a negative
// mass, a capsule axis of 5) is refused with the field's path instead of misbehaving later.
// They read and assign as the plain number.
#pragma once

#include <cstdio>
#include <string>

#include "engine/content/FieldCodec.h"

namespace rb {

// A bound of kUnbounded means none.
inline constexpr int kUnbounded = 2147483647;

// With MinExcluded the value must lie above Min (a mass of 0 is refused). The bounds are whole
// numbers so that every compiler we build with takes them as template arguments.
template <int Min, int Max = kUnbounded, bool MinExcluded = false>
struct CheckedFloat {
    float value = Min;

    constexpr CheckedFloat() = default;
    constexpr CheckedFloat(float v) : value(v) {}
    constexpr operator float() const { return value; }
    static constexpr bool InRange(float v) {
        return (MinExcluded ? v > Min : v >= Min) && (Max == kUnbounded || v <= Max);
    }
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
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}
}  // namespace detail

template <int Min, int Max, bool MinExcluded>
struct FieldCodec<CheckedFloat<Min, Max, MinExcluded>> {
    static constexpr const char* name = "a number in its range";
    static void Read(const nlohmann::json& j, CheckedFloat<Min, Max, MinExcluded>& out, LoadContext& ctx) {
        float v = out.value;
        const std::size_t before = ctx.errors().size();
        FieldCodec<float>::Read(j, v, ctx);
        if (ctx.errors().size() != before) return;
        if (!CheckedFloat<Min, Max, MinExcluded>::InRange(v)) {
            const std::string low = (MinExcluded ? "above " : "at least ") + detail::FormatNumber(Min);
            const std::string range =
                Max == kUnbounded ? low
                : MinExcluded     ? low + " and at most " + detail::FormatNumber(Max)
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
        int v = out.value;
        const std::size_t before = ctx.errors().size();
        FieldCodec<int>::Read(j, v, ctx);
        if (ctx.errors().size() != before) return;
        if (!CheckedInt<Min, Max>::InRange(v))
            return ctx.Error("must be an integer from " + std::to_string(Min) + " to " + std::to_string(Max) +
                             ", got " + j.dump());
        out.value = v;
    }
};

}  // namespace rb
