/*
 * Maps progress from 0 to 1 onto eased progress with one closed formula per ease, and converts
 * eases to and from their names. Input is clamped and the two ends are returned exactly before any
 * formula runs, so the formulas only see values strictly between. Back and elastic eases leave the
 * 0 to 1 range on the way, so callers must not assume a bounded result.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace rb {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // overshoot of the back eases (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;

// Four parabolas of the same steepness, 2.75 squared, each shifted so neighbours meet at height 1.
// For t = 0.5 the second applies: t becomes about -0.04545, giving 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Builds an in-out ease from an in ease: the first half runs it at double speed and half height,
// the second is the same shape turned about (0.5, 0.5). At t = 0.75 the result is 1 - in(0.5) / 2.
float InOut(float (*in)(float), float t) {
    return t < 0.5f ? in(2 * t) * 0.5f : 1 - in(2 - 2 * t) * 0.5f;
}

float InPow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    // Exact ends for every ease, whatever rounding the closed forms do.
    if (t == 0) return 0;
    // Some formulas miss their ends: InExpo at 0 would give 2^-10, about 0.001, and a tween would
    // visibly start off its value.
    if (t == 1) return 1;
    // Resolved before the switch, so Unset behaves exactly as the default ease.
    if (ease == Ease::Unset) ease = kDefaultEase;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return 1 - InPow(1 - t, 2);
        case Ease::InOutQuad:
            // In the power in-outs the first factor is 2^(n-1), which makes both halves meet at
            // 0.5: here 2 * 0.25, for the cubic 4 * 0.125.
            return t < 0.5f ? 2 * t * t : 1 - InPow(-2 * t + 2, 2) / 2;
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return 1 - InPow(1 - t, 3);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * InPow(t, 3) : 1 - InPow(-2 * t + 2, 3) / 2;
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return 1 - InPow(1 - t, 4);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * InPow(t, 4) : 1 - InPow(-2 * t + 2, 4) / 2;
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return 1 - InPow(1 - t, 5);
        case Ease::InOutQuint:
            return t < 0.5f ? 16 * InPow(t, 5) : 1 - InPow(-2 * t + 2, 5) / 2;
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            // Both branches give 0.5 at the midpoint, where each power is 2^0 = 1.
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - InPow(-2 * t + 2, 2)) + 1) / 2;
        case Ease::InElastic: {
            // A quarter-period shift puts the sine at an extreme when t = 1, so the curve arrives
            // at exactly 1 in theory; OutElastic uses the same shift to start at 0.
            const float s = kElasticPeriod / 4;
            return -std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / kElasticPeriod);
        }
        case Ease::OutElastic: {
            const float s = kElasticPeriod / 4;
            return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / kElasticPeriod) + 1;
        }
        case Ease::InOutElastic: {
            const float p = kElasticPeriod * 1.5f;
            const float s = p / 4;
            // Centres time on the midpoint, with u from -1 to 1. The swing grows up to u = 0 and
            // decays after it, both sides meeting at 0.5.
            const float u = 2 * t - 1;
            if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * std::sin((u - s) * 2 * kPi / p);
            return 0.5f * std::pow(2.0f, -10 * u) * std::sin((u - s) * 2 * kPi / p) + 1;
        }
        case Ease::InBack:
            // Dips below 0 first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088. OutBack
            // mirrors it and passes 1 by the same amount.
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            const float u = 2 * t;
            // The larger overshoot constant makes up for each half being scaled to half height;
            // the halves meet at 0.5.
            if (u < 1) return 0.5f * (u * u * ((kBackInOut + 1) * u - kBackInOut));
            const float v = u - 2;
            return 0.5f * (v * v * ((kBackInOut + 1) * v + kBackInOut) + 2);
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut([](float x) { return 1 - OutBounce(1 - x); }, t);
        // A value with no case of its own runs linearly, matching the name EaseName gives to one
        // outside the table.
        default:
            return t;
    }
}

bool EaseFromName(std::string_view name, Ease& out) {
    const auto& names = EnumNames<Ease>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) {
            // The index is the enum value, so the name table must keep the enumerators' order. On
            // an unknown name `out` is left untouched.
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

const char* EaseName(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    return i < EnumNames<Ease>::names.size() ? EnumNames<Ease>::names[i] : "Linear";
}

}  // namespace rb
