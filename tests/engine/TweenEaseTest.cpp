// Every ease against its closed form, swept over the unit interval, with exact end points.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/tween/Ease.h"

namespace rb {
namespace {

// Compares the engine's float easing with double-precision reference formulas held in a table of
// enum value and lambda. The sweep walks that table, while the end-point and name checks walk the
// engine's own name list, so an ease missing from the table still gets those two checks but no
// curve comparison. Both loops put the ease's name in the failure message through SCOPED_TRACE.
// Nothing is shared between the tests except constants.
constexpr double kPi = 3.14159265358979323846;

// The tests run in ascending order, so each branch relies on the ones above having failed. Since n
// equals d * d, the pieces join at height 1: at t = 1/d the first gives n / (d * d) = 1 and the
// second gives 0.25 + 0.75 = 1. Changing one constant alone opens a jump at a joint.
double Bounce(double t) {  // out-bounce, piecewise parabolas
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}

struct EaseCase {
    Ease ease;
    std::function<double(double)> closedForm;
};

// The back eases dip below 0 or overshoot 1 by an amount set here. c3 must stay c1 + 1 so that
// InBack ends on c3 - c1 = 1; at t = 0.5 it gives about 0.338 - 0.425 = -0.088.
const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;

std::vector<EaseCase> Cases() {
    return {
        {Ease::Linear, [](double t) { return t; }},
        {Ease::InSine, [](double t) { return 1 - std::cos(t * kPi / 2); }},
        {Ease::OutSine, [](double t) { return std::sin(t * kPi / 2); }},
        {Ease::InOutSine, [](double t) { return 0.5 * (1 - std::cos(kPi * t)); }},
        {Ease::InQuad, [](double t) { return t * t; }},
        {Ease::OutQuad, [](double t) { return t * (2 - t); }},
        {Ease::InOutQuad, [](double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }},
        {Ease::InCubic, [](double t) { return t * t * t; }},
        {Ease::OutCubic, [](double t) { return std::pow(t - 1, 3) + 1; }},
        {Ease::InOutCubic,
         [](double t) { return t < 0.5 ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1; }},
        {Ease::InQuart, [](double t) { return std::pow(t, 4); }},
        {Ease::OutQuart, [](double t) { return 1 - std::pow(t - 1, 4); }},
        {Ease::InOutQuart,
         [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(t - 1, 4); }},
        {Ease::InQuint, [](double t) { return std::pow(t, 5); }},
        {Ease::OutQuint, [](double t) { return 1 + std::pow(t - 1, 5); }},
        {Ease::InOutQuint,
         [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 + 16 * std::pow(t - 1, 5); }},
        {Ease::InExpo, [](double t) { return std::exp2(10 * (t - 1)); }},
        {Ease::OutExpo, [](double t) { return 1 - std::exp2(-10 * t); }},
        {Ease::InOutExpo,
         [](double t) { return t < 0.5 ? 0.5 * std::exp2(20 * t - 10) : 1 - 0.5 * std::exp2(10 - 20 * t); }},
        {Ease::InCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }},
        {Ease::OutCirc, [](double t) { return std::sqrt((2 - t) * t); }},
        {Ease::InOutCirc,
         [](double t) {
             // The halves meet at t = 0.5, where both square roots reach 0 and the value is 0.5.
             // Below that, 4 * t * t stays under 1, so the root is real.
             return t < 0.5 ? 0.5 * (1 - std::sqrt(1 - 4 * t * t))
                            : 0.5 * (std::sqrt(1 - std::pow(2 - 2 * t, 2)) + 1);
         }},
        {Ease::InElastic,
         [](double t) { return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75) * (2 * kPi / 3)); }},
        {Ease::OutElastic,
         [](double t) { return std::exp2(-10 * t) * std::sin((10 * t - 0.75) * (2 * kPi / 3)) + 1; }},
        {Ease::InOutElastic,
         [](double t) {
             const double c5 = 2 * kPi / 4.5;
             // At t = 0.5 the sine's argument is -1.125 * c5, a quarter turn back, so the sine is
             // -1 and both branches give 0.5.
             return t < 0.5 ? -0.5 * std::exp2(20 * t - 10) * std::sin((20 * t - 11.125) * c5)
                            : 0.5 * std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125) * c5) + 1;
         }},
        {Ease::InBack, [](double t) { return c3 * t * t * t - c1 * t * t; }},
        {Ease::OutBack, [](double t) { return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2); }},
        {Ease::InOutBack,
         [](double t) {
             return t < 0.5 ? std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2) / 2
                            : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
         }},
        {Ease::InBounce, [](double t) { return 1 - Bounce(1 - t); }},
        {Ease::OutBounce, [](double t) { return Bounce(t); }},
        {Ease::InOutBounce,
         [](double t) { return t < 0.5 ? (1 - Bounce(1 - 2 * t)) / 2 : (1 + Bounce(2 * t - 1)) / 2; }},
    };
}

TEST(TweenEase, EachEaseMatchesItsClosedFormAcrossTheInterval) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(EaseName(c.ease));
        // The end points are left out because some formulas miss them: InExpo gives 2^-10, about
        // 0.00098, at t = 0, far outside the 2e-5 tolerance. The exact ends have their own test.
        for (int i = 1; i < 1000; ++i) {
            const double t = i / 1000.0;
            ASSERT_NEAR(EvaluateEase(c.ease, static_cast<float>(t)), c.closedForm(t), 2e-5) << "t = " << t;
        }
    }
}

TEST(TweenEase, EndPointsAreExactForEveryEase) {
    for (std::size_t i = 0; i < EnumNames<Ease>::names.size(); ++i) {
        // The cast relies on enumerators being numbered from 0 in the order of the name list; the
        // round trip in the next test checks the same match.
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
        // Outside the interval the fraction is clamped first.
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f);
    }
}

TEST(TweenEase, UnsetIsTheDefaultEaseAndNamesRoundTrip) {
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::Unset, 0.3f), EvaluateEase(kDefaultEase, 0.3f));
    for (std::size_t i = 0; i < EnumNames<Ease>::names.size(); ++i) {
        Ease e{};
        ASSERT_TRUE(EaseFromName(EnumNames<Ease>::names[i], e));
        EXPECT_EQ(static_cast<std::size_t>(e), i);
    }
    Ease e = Ease::Linear;
    // An unknown name must return false and leave the output argument as it was, so a caller's
    // preset value survives a failed lookup.
    EXPECT_FALSE(EaseFromName("OutWobble", e));
    EXPECT_EQ(e, Ease::Linear);
}

}  // namespace
}  // namespace rb
