// How one authored value is read from JSON into a C++ field. A module that brings a new field
// type (curves, feedback lists) specialises FieldCodec for it next to the type.
//
//   template <> struct FieldCodec<MyType> {
//       static constexpr const char* name = "my type";
//       static void Read(const nlohmann::json& j, MyType& out, LoadContext& ctx);
//   };
//
// Readers report problems with ctx.Error(...) and leave the field as it was.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/LoadContext.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/World.h"

namespace rb {

// Declared but not defined, so a field whose type has no specialisation stops the build instead of
// failing while content loads. Enable is void in ordinary use and lets a partial specialisation
// claim a whole family by trait, as the enum, component reference and asset readers do. A
// specialisation needs both members: TypeBuilder::Field stores name as the field's kind and calls
// Read for each value.
template <class T, class Enable = void>
struct FieldCodec;  // no reader for this field type: add a specialisation

// Enumerations declare their authored names once:
//   template <> struct EnumNames<DamageType> { static constexpr std::array names{"push", "kill"}; };
// Values are read by name (or by their integer).
template <class E>
struct EnumNames;

template <>
struct FieldCodec<bool> {
    static constexpr const char* name = "a boolean";
    static void Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        // The kind is tested before get because get throws on a mismatch, and that would bypass
        // ctx. Returning the void result of Error reports and leaves in one statement.
        if (!j.is_boolean()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
        out = j.get<bool>();
    }
};

// Takes whole numbers in either JSON spelling: 3 and 3.0 both give 3, while 3.5 and true are
// reported as not an integer.
template <>
struct FieldCodec<int> {
    static constexpr const char* name = "an integer";
    static void Read(const nlohmann::json& j, int& out, LoadContext& ctx) {
        // Large positive values have to be caught while still unsigned. 3000000000 stops here,
        // while -3000000000 is stored as signed and is caught by the range test in the next
        // branch.
        if (j.is_number_unsigned() &&
            j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return ctx.Error("integer " + j.dump() + " is out of range");  // read as signed, 2^64 - 1 is -1
        if (j.is_number_integer()) {
            const auto v = j.get<long long>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return ctx.Error("integer " + j.dump() + " is out of range");
            out = static_cast<int>(v);
            return;
        }
        if (j.is_number_float()) {
            const double v = j.get<double>();
            // The magnitude is tested before the cast because converting a double that does not
            // fit an int is undefined. 1e10 is whole but too large, so it falls through to the
            // general error at the end.
            if (std::floor(v) == v && std::fabs(v) < 2147483647.0) {
                out = static_cast<int>(v);
                return;
            }
        }
        ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
    }
};

template <>
struct FieldCodec<float> {
    static constexpr const char* name = "a number";
    static void Read(const nlohmann::json& j, float& out, LoadContext& ctx) {
        if (!j.is_number()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
        const double v = j.get<double>();
        // The limit lies a little below the largest float, about 3.4e38, so the narrowing cast
        // cannot overflow: 1e39 is a fine double but is refused here.
        if (!std::isfinite(v) || std::fabs(v) > 3.0e38)
            return ctx.Error("number " + j.dump() + " is out of range");
        out = static_cast<float>(v);
    }
};

template <>
struct FieldCodec<double> {
    static constexpr const char* name = "a number";
    static void Read(const nlohmann::json& j, double& out, LoadContext& ctx) {
        if (!j.is_number()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
        out = j.get<double>();
        if (!std::isfinite(out)) ctx.Error("number " + j.dump() + " is out of range");
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* name = "a string";
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
        out = j.get<std::string>();
    }
};

namespace detail {
// Fills exactly N floats or reports one error and returns false. Elements before a bad one are
// already written by then, so callers pass a local array and assign the field only on true; that
// is what keeps the field whole on failure. The caller's name arrives as what, so the message
// describes the type being read.
template <std::size_t N>
bool ReadFloats(const nlohmann::json& j, std::array<float, N>& out, LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != N) {
        ctx.Error(std::string("expected ") + what + ", got " + DescribeJson(j));
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        // The order of the tests matters: get<double> throws on a non-number, and || stops before
        // reaching it. For [1, "x", 3] the message names element 1, and element 2 is not looked
        // at.
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>()) ||
            std::fabs(j[i].get<double>()) > 3.0e38) {
            ctx.Error(std::string("expected ") + what + ", element " + std::to_string(i) + " is " +
                      DescribeJson(j[i]));
            return false;
        }
        out[i] = static_cast<float>(j[i].get<double>());
    }
    return true;
}
}  // namespace detail

template <>
struct FieldCodec<Vector2> {
    static constexpr const char* name = "an array of 2 numbers";
    static void Read(const nlohmann::json& j, Vector2& out, LoadContext& ctx) {
        std::array<float, 2> a{};
        if (detail::ReadFloats(j, a, ctx, name)) out = {a[0], a[1]};
    }
};

template <>
struct FieldCodec<Vector3> {
    static constexpr const char* name = "an array of 3 numbers";
    static void Read(const nlohmann::json& j, Vector3& out, LoadContext& ctx) {
        std::array<float, 3> a{};
        if (detail::ReadFloats(j, a, ctx, name)) out = {a[0], a[1], a[2]};
    }
};

// Rotations are authored as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static constexpr const char* name = "an array of 3 angles in degrees";
    static void Read(const nlohmann::json& j, Quaternion& out, LoadContext& ctx) {
        std::array<float, 3> a{};
        if (detail::ReadFloats(j, a, ctx, name)) out = Quaternion::Euler(a[0], a[1], a[2]);
    }
};

// "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] with channels in 0..1.
template <>
struct FieldCodec<Color> {
    static constexpr const char* name = "a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])";
    static void Read(const nlohmann::json& j, Color& out, LoadContext& ctx);
};

// Matches every enum type, but EnumNames<E> must be specialised before Read is instantiated. A
// name's position in the array is taken as the enumerator's value, so the names must follow
// enumerators numbered from 0 without gaps.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* name = "an enumeration value";
    static void Read(const nlohmann::json& j, E& out, LoadContext& ctx) {
        const auto& names = EnumNames<E>::names;
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            // The comparison is exact, including case. With the names {"push", "kill"}, "kill"
            // matches at i = 1 and gives the enumerator of value 1. A string with no match leaves
            // the loop and reaches the error at the end.
            for (std::size_t i = 0; i < names.size(); ++i)
                if (s == names[i]) {
                    out = static_cast<E>(i);
                    return;
                }
        } else if (j.is_number_integer()) {
            // Any integer that fits is kept: code that switches over the value handles strangers
            // itself.
            const bool fits =
                j.is_number_unsigned()
                    ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                          j.get<std::int64_t>() <= std::numeric_limits<int>::max();
            // The test above reads unsigned values as unsigned, since a huge one would turn
            // negative if read as signed and could pass. After it, get<int> cannot lose bits.
            if (!fits) return ctx.Error("integer " + j.dump() + " is out of range");
            out = static_cast<E>(j.get<int>());
            return;
        }
        // Reached by an unknown name and by every other kind of value, including a float such as
        // 1.0. The message lists the accepted names, for example "push", "kill"; the pointer in
        // the loop requires names to hold C strings.
        std::string list;
        for (const auto* n : names) list += (list.empty() ? "" : ", ") + std::string("\"") + n + "\"";
        ctx.Error("expected one of " + list + ", got " + DescribeJson(j));
    }
};

// Elements are read by the codec of T, so nested lists work, and T must be default constructible.
template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* name = "an array";
    static void Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
        // Sized once before reading, so no element moves while the loop runs. A reference element
        // defers its work and keeps the address of its slot, which growing the vector would
        // invalidate.
        std::vector<T> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Adds the index to the error path until the end of the iteration. A bad element does
            // not stop the loop: it keeps the value its reader left, and later elements are still
            // read and can report their own errors.
            const auto at = ctx.At(i);
            FieldCodec<T>::Read(j[i], items[i], ctx);
        }
        // Moving hands over the buffer itself, so slot addresses held by deferred work stay valid.
        // Copying the elements would leave that work writing into freed memory.
        out = std::move(items);
    }
};

// Dictionaries are JSON objects.
template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static constexpr const char* name = "an object";
    static void Read(const nlohmann::json& j, std::map<std::string, T>& out, LoadContext& ctx) {
        if (!j.is_object()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
        // Built aside and moved in at the end, so entries from before the read do not survive. Map
        // nodes keep their addresses through insertion and the move, which deferred references
        // among the values depend on.
        std::map<std::string, T> items;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto at = ctx.At(it.key());
            FieldCodec<T>::Read(it.value(), items[it.key()], ctx);
        }
        out = std::move(items);
    }
};

// A reference to an object: its path in the same file, or null.
template <>
struct FieldCodec<Ref<GameObject>> {
    static constexpr const char* name = "an object path";
    static void Read(const nlohmann::json& j, Ref<GameObject>& out, LoadContext& ctx) {
        if (j.is_null()) {
            // Null clears the reference at once, as there is nothing to look up.
            out = nullptr;
            return;
        }
        if (!j.is_string())
            return ctx.Error(std::string("expected ") + name + " or null, got " + DescribeJson(j));
        // The target may be built later than this field, so the lookup waits for RunDeferred. The
        // path is copied into the closure, but out is held by reference: whatever contains the
        // field must stay alive and in place until then. RunDeferred restores the JSON path first,
        // so the error below still points at this field.
        ctx.Defer([&out, p = j.get<std::string>()](LoadContext& c) {
            GameObject* o = c.ResolveObject(p);
            if (!o) return c.Error("no object at path \"" + p + "\"");
            out = o;
        });
    }
};

// A reference to a component: the path of its object, whose first component of the field's type
// is taken.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* name = "an object path";
    static void Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string())
            return ctx.Error(std::string("expected ") + name + " or null, got " + DescribeJson(j));
        // Deferred under the same lifetime rule as an object reference: out must stay in place
        // until RunDeferred. A missing object and an object without a matching component give
        // separate errors, and both leave the reference unchanged.
        ctx.Defer([&out, p = j.get<std::string>()](LoadContext& c) {
            GameObject* o = c.ResolveObject(p);
            if (!o) return c.Error("no object at path \"" + p + "\"");
            T* comp = o->GetComponent<T>();
            if (!comp) return c.Error("the object at \"" + p + "\" has no component of the field's type");
            out = comp;
        });
    }
};

// A settings asset by its path in the content folder.
template <class T>
struct FieldCodec<std::shared_ptr<const T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static constexpr const char* name = "an asset path";
    static void Read(const nlohmann::json& j, std::shared_ptr<const T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
        // Loaded at once rather than deferred, because an asset comes from a file of its own and
        // does not depend on the objects being built here.
        auto asset = ctx.LoadAsset(j.get<std::string>(), "");
        if (!asset) return;  // LoadAsset reported why
        // The loader returns the base type, so the field's type is checked at run time. The cast
        // shares ownership with asset and yields null for an asset of another class, which leaves
        // the field as it was.
        auto typed = std::dynamic_pointer_cast<const T>(asset);
        if (!typed) return ctx.Error("the asset \"" + j.get<std::string>() + "\" is not of the field's type");
        out = std::move(typed);
    }
};

// A template by its path in the content folder.
template <>
struct FieldCodec<std::shared_ptr<const Prefab>> {
    static constexpr const char* name = "a template path";
    static void Read(const nlohmann::json& j, std::shared_ptr<const Prefab>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
        // A null result leaves the field unchanged, and no error is added at this point.
        if (auto p = ctx.LoadPrefab(j.get<std::string>())) out = std::move(p);
    }
};

}  // namespace rb
