// Hermite curves: hand-computed values between keys, clamping outside them, and content reading.
#include <gtest/gtest.h>

#include "engine/content/ContentLoader.h"
#include "engine/tween/AnimationCurve.h"

namespace rb {
namespace {

TEST(Curve, HermiteBetweenKeysMatchesHandComputedValues) {
    // Keys (0, 0, out 0) and (2, 4, in 6): dt = 2.
    const AnimationCurve c({{0, 0, 0, 0}, {2, 4, 6, 0}});
    struct Case {
        float t, expected;
    };
    // s = t / 2; v = h01 * 4 + h11 * 2 * 6 with h01 = -2s^3 + 3s^2, h11 = s^3 - s^2.
    const Case cases[] = {
        {0.0f, 0.0f},
        {0.5f, (-2 * 0.015625f + 3 * 0.0625f) * 4 + (0.015625f - 0.0625f) * 12},  // s = 0.25
        {1.0f, (-2 * 0.125f + 3 * 0.25f) * 4 + (0.125f - 0.25f) * 12},            // s = 0.5: 2 - 1.5
        {1.5f, (-2 * 0.421875f + 3 * 0.5625f) * 4 + (0.421875f - 0.5625f) * 12},  // s = 0.75
        {2.0f, 4.0f},
    };
    // The key time 2.0 is in the table as well, so the last key has to give its own value.
    for (const auto& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.expected, 1e-5f) << "t = " << k.t;
    // The middle case again as a plain number, free of the table's formulas: 0.5 * 4 = 2 and
    // -0.125 * 12 = -1.5, which leaves 0.5.
    EXPECT_NEAR(c.Evaluate(1.0f), 0.5f, 1e-6f);
}

TEST(Curve, LinearTangentsGiveAStraightLineAndThreeKeysPickTheirSegment) {
    // Linear takes time and value of the start, then of the end: from (0, 1) to (1, 3) the slope
    // is 2. The loop's step of 0.125 has no rounding error, so t reaches 1.0 exactly and the last
    // key is tested too.
    const AnimationCurve line = AnimationCurve::Linear(0, 1, 1, 3);
    for (float t = 0; t <= 1.0f; t += 0.125f) EXPECT_NEAR(line.Evaluate(t), 1 + 2 * t, 1e-5f);
    // (0,0) (1,1) (3,0), flat tangents: each segment is a smoothstep between its keys.
    const AnimationCurve hill({{0, 0, 0, 0}, {1, 1, 0, 0}, {3, 0, 0, 0}});
    EXPECT_NEAR(hill.Evaluate(0.5f), 0.5f, 1e-6f);
    // Time 2 is half way through the second segment, which is two units long: s = (2 - 1) / 2, not
    // 2 / 3 of the whole curve.
    EXPECT_NEAR(hill.Evaluate(2.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(hill.Evaluate(1.5f), 1 - (3 * 0.0625f - 2 * 0.015625f), 1e-6f);  // s = 0.25 of the way down
}

TEST(Curve, OutsideTheKeysTheEndValuesHold) {
    // The end tangents are steep on purpose: a curve that ran on along them would be far from 0.5
    // at -10. The held values are compared exactly.
    const AnimationCurve c({{0.2f, 0.5f, 3, 3}, {0.8f, 2.0f, -3, -3}});
    EXPECT_EQ(c.Evaluate(-10.0f), 0.5f);
    EXPECT_EQ(c.Evaluate(0.2f), 0.5f);
    EXPECT_EQ(c.Evaluate(0.8f), 2.0f);
    EXPECT_EQ(c.Evaluate(99.0f), 2.0f);
    // A curve without keys gives 0 and does not fail.
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    EXPECT_EQ(AnimationCurve::Constant(7).Evaluate(-1), 7.0f);
}

struct CurveJson {
    const char* json;
    const char* error;  // nullptr: reads
};

TEST(Curve, ContentFormsAndErrors) {
    const CurveJson cases[] = {
        {R"([[0, 0], [1, 1, 2, 0]])", nullptr},
        {R"({"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1}]})", nullptr},
        {R"([])", nullptr},
        {R"([[0, 0], [0, 1]])", "strictly increasing"},
        {R"([[0, 0, 1]])", "a key is [time, value]"},
        {R"([{"time": 0}])", "needs \"time\" and \"value\""},
        {R"([{"time": 0, "value": 1, "slope": 2}])", "unknown key \"slope\""},
        {R"([[0, "x"]])", "expected a number"},
        {R"("ease")", "expected a curve"},
        {R"({"points": []})", "unknown key \"points\""},
    };
    Registries registries;
    ContentLoader loader(".", registries);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LoadContext ctx(loader, "scene.json");
        ctx.Push("YCurve");
        // The start value 5 tells the outcomes apart: a successful read replaces it, and a failed
        // one must leave it whole, even when an earlier key of the array was good.
        AnimationCurve curve = AnimationCurve::Constant(5);
        FieldCodec<AnimationCurve>::Read(nlohmann::json::parse(c.json), curve, ctx);
        if (!c.error) {
            EXPECT_FALSE(ctx.failed()) << (ctx.failed() ? ctx.errors().front().Format() : "");
            EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);  // replaced: every case starts at 0 (or is empty)
        } else {
            ASSERT_TRUE(ctx.failed());
            EXPECT_NE(ctx.errors().front().reason.find(c.error), std::string::npos)
                << ctx.errors().front().Format();
            // rfind from position 0 matches only at the start, so the path must begin with the
            // pushed segment.
            EXPECT_EQ(ctx.errors().front().jsonPath.rfind("/YCurve", 0), 0u);
            EXPECT_EQ(curve.Evaluate(0.5f), 5.0f);  // left as it was
        }
    }
}

TEST(Curve, ReadKeysEvaluateAsAuthored) {
    Registries registries;
    ContentLoader loader(".", registries);
    LoadContext ctx(loader, "scene.json");
    AnimationCurve curve;
    // The third number is the in tangent and the fourth the out tangent. Swapped, both tangents
    // inside the segment would be 0 and the middle would give 2 instead of 0.5.
    FieldCodec<AnimationCurve>::Read(nlohmann::json::parse(R"([[0, 0, 0, 0], [2, 4, 6, 0]])"), curve, ctx);
    ASSERT_FALSE(ctx.failed());
    EXPECT_NEAR(curve.Evaluate(1.0f), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace rb
