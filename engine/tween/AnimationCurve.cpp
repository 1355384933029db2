/*
 * Evaluates keyframed curves and reads them from JSON. Evaluation finds the two keys around a time
 * and blends their values and tangents, relying on strictly increasing key times. The reader
 * enforces that order and replaces the output only when the whole curve is valid; the constructor
 * itself checks nothing.
 */
#include "engine/tween/AnimationCurve.h"

namespace rb {

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so they get a flat slope.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve({{0, value, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0;
    // Besides holding the end values, these two returns leave only times strictly between the
    // first and last key for the search.
    if (time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    // Binary search for the segment [a, b] holding `time`.
    std::size_t lo = 0, hi = m_keys.size() - 1;
    // Keeps key lo at or before `time` and key hi after it. For key times 0, 1, 2, 4 and time 1.5,
    // lo moves to 1, then hi to 2, and the loop ends.
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        (m_keys[mid].time <= time ? lo : hi) = mid;
    }
    const Keyframe& a = m_keys[lo];
    const Keyframe& b = m_keys[hi];
    // Above zero as long as key times strictly increase; the division below depends on it.
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
    // Linear(0, 0, 2, 10) at 0.5 has slope 5 and s = 0.25: 1.40625 + 1.5625 - 0.46875 = 2.5, on
    // the straight line.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void FieldCodec<AnimationCurve>::Read(const nlohmann::json& j, AnimationCurve& out, LoadContext& ctx) {
    // The float reader returns nothing, so a growing error count is how a failed read is noticed.
    const std::size_t before = ctx.errors().size();
    const nlohmann::json* list = &j;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "keys")
                return ctx.Error("unknown key \"" + it.key() + "\" in a curve (keys: keys)");
        if (!j.contains("keys")) return ctx.Error("a curve object needs \"keys\": an array of keys");
        list = &j["keys"];
        ctx.Push("keys");
    }
    // The path entry "keys" was pushed only for the object form; each exit from here on goes
    // through done() to keep the path balanced.
    const bool pushed = list != &j;
    auto done = [&] {
        if (pushed) ctx.Pop();
    };
    if (!list->is_array()) {
        ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(*list));
        return done();
    }
    std::vector<Keyframe> keys;
    keys.reserve(list->size());
    bool ok = true;
    for (std::size_t i = 0; i < list->size() && ok; ++i) {
        ctx.Push(i);
        const auto& k = (*list)[i];
        Keyframe key;
        if (k.is_array()) {
            if (k.size() != 2 && k.size() != 4) {
                ctx.Error("a key is [time, value] or [time, value, inTangent, outTangent], got " +
                          DescribeJson(k));
                ok = false;
            } else {
                float* dst[4] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
                for (std::size_t e = 0; e < k.size() && ok; ++e) {
                    ctx.Push(e);
                    FieldCodec<float>::Read(k[e], *dst[e], ctx);
                    ok = ctx.errors().size() == before;
                    // Runs after a failure too, as the loop condition is tested only afterwards.
                    ctx.Pop();
                }
            }
        } else if (k.is_object()) {
            for (auto it = k.begin(); it != k.end() && ok; ++it) {
                float* dst = it.key() == "time"         ? &key.time
                             : it.key() == "value"      ? &key.value
                             : it.key() == "inTangent"  ? &key.inTangent
                             : it.key() == "outTangent" ? &key.outTangent
                                                        : nullptr;
                ctx.Push(it.key());
                if (!dst)
                    ctx.Error("unknown key \"" + it.key() +
                              "\" in a curve key (keys: time, value, inTangent, outTangent)");
                else
                    FieldCodec<float>::Read(it.value(), *dst, ctx);
                ok = ctx.errors().size() == before;
                ctx.Pop();
            }
            // Tangents may be left out and stay 0, which makes the curve flat at that key.
            if (ok && (!k.contains("time") || !k.contains("value"))) {
                ctx.Error("a curve key needs \"time\" and \"value\"");
                ok = false;
            }
        } else {
            ctx.Error("expected a curve key, got " + DescribeJson(k));
            ok = false;
        }
        // Written as a negated comparison so that a NaN time is refused along with equal and
        // falling ones.
        if (ok && !keys.empty() && !(key.time > keys.back().time)) {
            ctx.Error("curve keys must have strictly increasing times (" + std::to_string(key.time) +
                      " follows " + std::to_string(keys.back().time) + ")");
            ok = false;
        }
        keys.push_back(key);
        ctx.Pop();
    }
    // An empty array is accepted and gives an empty curve, which evaluates to 0.
    if (ok) out = AnimationCurve(std::move(keys));
    done();
}

}  // namespace rb
