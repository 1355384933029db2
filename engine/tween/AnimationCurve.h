// A curve authored as keyframes (time, value, in and out tangents), evaluated by cubic Hermite
// interpolation between neighbouring keys and held at the first and last value outside them.
#pragma once

#include <vector>

#include "engine/content/FieldCodec.h"

namespace rb {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {}
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);  // straight, tangents = slope
    static AnimationCurve Constant(float value);

    float Evaluate(float time) const;  // 0 for an empty curve
    const std::vector<Keyframe>& keys() const { return m_keys; }
    bool empty() const { return m_keys.empty(); }
    void Clear() { m_keys.clear(); }  // keeps the storage for the next keys
    void Reserve(std::size_t keys) { m_keys.reserve(keys); }

  private:
    std::vector<Keyframe> m_keys;  // strictly increasing times
};

// Authored as an array of keys, each [time, value], [time, value, inTangent, outTangent] or
// {"time", "value", "inTangent", "outTangent"}; or {"keys": [...]}. Times strictly increase.
template <>
struct FieldCodec<AnimationCurve> {
    static constexpr const char* name = "a curve (an array of keys [time, value, inTangent, outTangent])";
    static void Read(const nlohmann::json& j, AnimationCurve& out, LoadContext& ctx);
};

}  // namespace rb
