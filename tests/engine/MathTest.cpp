// Maths: smooth-damp against the critically damped spring it approximates, rotations against
// plain sine and cosine, colour bytes, interpolation, and the seeded random source.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"

namespace {

using rb::Quaternion;
using rb::Vector3;
namespace Mathf = rb::Mathf;

// Compares each component on its own. The default tolerance is ten times that of ExpectNear below,
// as the positions compared here are built up over hundreds of steps.
void ExpectNearVector(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// ---------------------------------------------------------------- smooth-damp

TEST(Math, SmoothDampFollowsTheCriticallyDampedSpringWithoutOvershoot) {
    // Every combination is run, 60 in all. The coarsest pairs a smooth time of 0.05 s with steps
    // of 1/30 s: omega is 40, so omega times dt is 1.33, far from a small step.
    const float smoothTimes[] = {0.05f, 0.1f, 0.3f, 1.0f};
    const float frameTimes[] = {1.0f / 144, 1.0f / 60, 1.0f / 30};
    const float starts[] = {-10.0f, -1.0f, 0.5f, 3.0f, 100.0f};
    for (float smooth : smoothTimes)
        for (float dt : frameTimes)
            for (float start : starts) {
                // The starts lie on both sides of the target and none equals it, so d takes both
                // signs and the division by its size below is defined.
                const float target = 2.0f;
                const float d = start - target;
                const float omega = 2.0f / smooth;
                float x = start, v = 0.0f, t = 0.0f;
                float worst = 0.0f;
                bool overshot = false, receded = false;
                // Ten smooth times make omega times t equal 20, where the exact spring has (1 +
                // 20)e^-20, about 4e-8, of its distance left.
                for (int i = 0; t < 10.0f * smooth; ++i) {
                    const float before = std::fabs(x - target);
                    x = Mathf::SmoothDamp(x, target, v, smooth, dt);
                    t += dt;
                    // The product turns negative once x is on the other side of the target from
                    // the start. With d = 1, x = 1.9 gives -0.1; landing exactly on the target
                    // gives 0 and is allowed.
                    overshot = overshot || (x - target) * d < 0.0f;
                    receded = receded || std::fabs(x - target) > before;
                    // From rest the spring is x(t) = target + d (1 + wt) e^(-wt).
                    const float exact = target + d * (1.0f + omega * t) * std::exp(-omega * t);
                    // The error is taken relative to the starting distance, so a start at 100 (d =
                    // 98) and one at 3 (d = 1) are held to the same 3 percent.
                    worst = std::max(worst, std::fabs(x - exact) / std::fabs(d));
                }
                SCOPED_TRACE(::testing::Message()
                             << "smooth " << smooth << ", dt " << dt << ", from " << start);
                // The flags are gathered over the whole run and checked once, so a bad combination
                // is reported once and not at each step.
                EXPECT_FALSE(overshot);
                EXPECT_FALSE(receded) << "from rest it only ever closes in";
                EXPECT_LT(worst, 0.03f) << "close to the closed form";
                EXPECT_NEAR(x, target, std::fabs(d) * 0.002f + 1e-5f) << "reaches the target";
            }
}

TEST(Math, SmoothDampKeepsToItsSpeedLimitAndNeverOvershootsAFastApproach) {
    struct Case {
        float start, velocity, maxSpeed;
    };
    // The cases cover rest under a low limit, a fast approach from below and from above, a start
    // moving away from the target, and a start at speed 3 over a limit of 2. A limit of 1000 is
    // there to stay out of the way.
    const Case cases[] = {{0, 0, 1}, {0, 0, 5}, {0, 50, 1000}, {10, -200, 1000}, {0, -30, 1000}, {-5, 3, 2}};
    for (const Case& c : cases) {
        const float target = 4.0f, dt = 1.0f / 60;
        const bool startsBelow = c.start < target;
        float x = c.start, v = c.velocity;
        float fastest = 0.0f;
        bool overshot = false;
        // 600 steps are 10 s. At a limit of 1 the 4 units to the target need at least 4 s, so the
        // slowest case still has time to settle.
        for (int i = 0; i < 600; ++i) {
            const float before = x;
            x = Mathf::SmoothDamp(x, target, v, 0.3f, dt, c.maxSpeed);
            // Speed is measured from the distance really moved, not from v, so a limit applied to
            // the reported velocity alone would not pass.
            if (i > 0) fastest = std::max(fastest, std::fabs(x - before) / dt);
            overshot = overshot || (startsBelow ? x > target : x < target);
        }
        SCOPED_TRACE(::testing::Message()
                     << "from " << c.start << " at " << c.velocity << ", limit " << c.maxSpeed);
        EXPECT_FALSE(overshot);
        EXPECT_NEAR(x, target, 1e-3f);
        // The limit is checked for starts at rest, since a given velocity may already lie above
        // it, as 3 does over 2. The extra 0.1 percent allows for rounding.
        if (c.velocity == 0) {
            EXPECT_LE(fastest, c.maxSpeed * 1.001f);
        }
    }
    float v = 0.0f;
    // A zero time step must return the current value exactly. The same v goes through both calls,
    // so the last check also shows that neither of them disturbed it.
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, v, 0.3f, 0.0f), 1.0f) << "no time, no move";
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, v, 0.3f, 0.02f), 5.0f);
    EXPECT_EQ(v, 0.0f);
}

// The vector version must act as one spring on the distance, not as three with separate behaviour.
// The scalar s runs from 0 to d0 with the same smooth time and step, and each vector position must
// lie s units from the start on the straight line to the target. From the origin to (1, -2, 3), d0
// is about 3.742.
TEST(Math, VectorSmoothDampIsTheSpringAlongTheWayToTheTarget) {
    const Vector3 target{1, -2, 3};
    const Vector3 starts[] = {{0, 0, 0}, {10, 10, 10}, {-5, 0, 2}};
    for (const Vector3& start : starts) {
        Vector3 x = start, v{};
        float s = 0.0f, sv = 0.0f;  // the scalar spring on the distance left
        const float d0 = (start - target).Magnitude();
        for (int i = 0; i < 300; ++i) {
            x = Vector3::SmoothDamp(x, target, v, 0.25f, 1.0f / 60);
            s = Mathf::SmoothDamp(s, d0, sv, 0.25f, 1.0f / 60);
            const Vector3 onLine = start + (target - start).Normalized() * s;
            ExpectNearVector(x, onLine);
            // The dot product is negative while x is short of the target, zero at it and positive
            // beyond. From the origin it begins at -14.
            ASSERT_LE(Vector3::Dot(target - start, x - target), 1e-5f) << "never past the target";
        }
        ExpectNearVector(x, target);
    }
}

// ---------------------------------------------------------------- rotations

// Rotations about one axis by plain sine and cosine, right-handed.
Vector3 AboutX(Vector3 v, float deg) {
    // A quarter turn takes +y to +z: (0, 1, 0) at 90 degrees gives (0, 0, 1).
    const float a = deg * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}
Vector3 AboutY(Vector3 v, float deg) {
    // A quarter turn takes +z to +x, so the minus sign sits on the z row and not where the other
    // two axes have it.
    const float a = deg * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
Vector3 AboutZ(Vector3 v, float deg) {
    // A quarter turn takes +x to +y.
    const float a = deg * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Tighter than ExpectNearVector, for results that come from a few operations and not from many
// steps.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerAnglesApplyRollThenPitchThenYaw) {
    // The images of the three axes fix a rotation completely; the fourth probe mixes all
    // components in one product.
    const Vector3 probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -0.5f, 0.8f}};
    for (float x = -180; x <= 180; x += 45)
        for (float y = -180; y <= 180; y += 45)
            for (float z = -180; z <= 180; z += 45) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                for (const Vector3& p : probes) {
                    SCOPED_TRACE(::testing::Message() << "euler " << x << " " << y << " " << z);
                    // The innermost call acts first: roll about z, then pitch about x, then yaw
                    // about y. Another nesting would agree for turns about a single axis and
                    // differ once angles are combined.
                    ExpectNear(q * p, AboutY(AboutX(AboutZ(p, z), x), y));
                }
            }
    // These results are written out by hand, so a sign convention shared by the helpers and the
    // quaternion code would still be caught.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), {1, 0, 0});   // yaw right
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), {0, -1, 0});  // pitch down
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), {0, 1, 0});     // roll left
}

TEST(Math, EulerAnglesRoundTrip) {
    // Compares angles around the circle, so -180 matches 180 and -85 matches 275.
    auto same = [](float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)) < 0.02f; };
    // Pitch stays inside 90 degrees either way, because beyond that the same rotation has another
    // set of angles with a smaller pitch, and that set could come back.
    for (float x = -85; x <= 85; x += 17)
        for (float y = -180; y <= 180; y += 30)
            for (float z = -180; z <= 180; z += 30) {
                const Vector3 e = Quaternion::Euler(x, y, z).EulerAngles();
                EXPECT_TRUE(same(e.x, x) && same(e.y, y) && same(e.z, z))
                    << "(" << x << ", " << y << ", " << z << ") came back as (" << e.x << ", " << e.y << ", "
                    << e.z << ")";
                // The comparison above ignores whole turns, so the range needs its own check: a
                // pitch of -17 has to come back as about 343.
                EXPECT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360)
                    << "each angle in [0, 360): " << e.x << " " << e.y << " " << e.z;
            }
    // Straight up or down the angles are not unique, but the rotation must survive.
    for (float x : {90.0f, -90.0f})
        for (float y = -180; y <= 180; y += 45)
            for (float z = -180; z <= 180; z += 45) {
                // At a pitch of 90 yaw and roll turn about the same line and only their difference
                // counts: (90, 45, 45) is the same rotation as (90, 0, 0). So rotations are
                // compared here, not angles.
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Quaternion back = Quaternion::Euler(q.EulerAngles());
                // A quaternion and its negative are the same rotation, so a dot product of -1 is
                // as good as 1.
                EXPECT_NEAR(std::fabs(Quaternion::Dot(q, back)), 1.0f, 1e-4f) << x << " " << y << " " << z;
            }
}

TEST(Math, FromToAndLookRotationsPointWhereAsked) {
    // The list holds exact opposites, where the turning axis is not unique, and vectors that are
    // not unit length. Each is also paired with itself, which asks for no turn.
    const Vector3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0},
                            {0, 0, 1}, {0, 0, -1}, {1, 2, 3}, {-3, 0.5f, 2}};
    for (const Vector3& a : dirs)
        for (const Vector3& b : dirs) {
            ExpectNear(Quaternion::FromToRotation(a, b) * a.Normalized(), b.Normalized());
            const Quaternion look = Quaternion::LookRotation(b);
            ExpectNear(look * Vector3::Forward(), b.Normalized());
            // Looking straight up or down leaves the roll open, so those two directions are
            // checked for where they point but not for their up side.
            if (std::fabs(b.Normalized().y) < 0.99f) {
                EXPECT_GT((look * Vector3::Up()).y, 0.0f) << "up stays up";
            }
        }
}

TEST(Math, SlerpAndRotateTowards) {
    const Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 2.0f), b), 0.0f, 0.05f)
        << "the fraction is clamped";
    // Unclamped, a fraction of 2 goes on past b by the same 90 degrees and ends at 180, where the
    // clamped call stops at b.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)), 0.0f,
                0.05f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30.0f)), 30.0f, 0.05f);
    // The step is in degrees, and one longer than the 90 that are left ends on b instead of
    // passing it.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::RotateTowards(a, b, 500.0f), b), 0.0f, 0.05f);
}

// ---------------------------------------------------------------- scalars and colours

TEST(Math, ScalarHelpers) {
    EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // Equal ends leave no span to divide by; the result is 0 even though 3 lies above both.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 1, 0.25f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0, 1, 5.0f), 1.0f);
    // The step is given as a positive size and the direction comes from the target.
    EXPECT_EQ(Mathf::MoveTowards(0, -1, 0.25f), -0.25f);
    // A gap of 0.5 at a million is 5e-7 of the value and passes, while 0.001 at 1 does not. Near
    // zero a purely relative test would refuse 1e-7, so there has to be an absolute allowance as
    // well.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f)) << "relative";
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-3f));
    // Each row is from, to and the shortest signed turn. 350 to 10 crosses zero and gives 20, not
    // -340; a half turn gives +180 from either side; whole turns vanish.
    const float deltas[][3] = {{0, 90, 90},   {350, 10, 20},  {10, 350, -20},
                               {0, 180, 180}, {0, -180, 180}, {720, 0, 0}};
    for (const auto& d : deltas)
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(d[0], d[1]), d[2]) << d[0] << " -> " << d[1];
}

TEST(Math, ColourChannelsBecomeBytesByRoundingClampedValues) {
    // The value is clamped, scaled by 255 and rounded to the nearest byte: 0.5 gives 127.5 and
    // becomes 128, where cutting off the fraction would give 127. The last entries sit just beside
    // the rounding points at both ends of the range.
    const std::pair<float, int> cases[] = {{0.0f, 0},           {1.0f, 255},         {0.5f, 128},
                                           {0.2f, 51},          {-1.0f, 0},          {2.0f, 255},
                                           {1.0f / 255, 1},     {0.499f / 255, 0},   {0.501f / 255, 1},
                                           {254.5f / 255, 255}, {254.49f / 255, 254}};
    for (const auto& [c, byte] : cases) EXPECT_EQ(rb::Color::ToByte(c), byte) << c;
    // The counter is an int because a byte could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const auto u = static_cast<std::uint8_t>(b);
        const rb::Color32 c{u, u, u, u};
        EXPECT_EQ(rb::Color::FromColor32(c).ToColor32(), c) << "byte " << b << " survives the float trip";
        EXPECT_FLOAT_EQ(rb::Color::FromColor32(c).r, b / 255.0f);
    }
    EXPECT_EQ(rb::Color::Lerp(rb::Color::Black(), rb::Color::White(), 2.0f), rb::Color::White());
}

// ---------------------------------------------------------------- random numbers

TEST(Math, RandomIntegersExcludeTheUpperBound) {
    struct Case {
        int min, max;
    };
    // {0, 1} leaves a single possible value, and the widest case spans 4294967295 values, more
    // than an int can hold.
    const Case cases[] = {{0, 2}, {1, 7}, {-5, 5}, {-3, -1}, {0, 1}, {INT32_MIN, INT32_MAX}, {100, 103}};
    rb::Random r(42);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            // The bounds are widened before subtracting, as the full int range would overflow.
            // Values are collected for narrow ranges only; 20000 draws over at most 10 values
            // leave practically no chance of missing one, and the fixed seed makes the outcome
            // repeatable.
            if (static_cast<long long>(c.max) - c.min <= 16) seen.insert(v);
        }
        if (static_cast<long long>(c.max) - c.min <= 16) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min))
                << c.min << ".." << c.max << ": every value";
        }
    }
    // Empty and reversed ranges both return the first argument.
    EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its minimum";
    EXPECT_EQ(r.Range(5, 3), 5);
}

TEST(Math, RandomFloatsIncludeBothEnds) {
    rb::Random r(7);
    // Each starts at the opposite end, so the first draw replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float f = r.Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
    // About 100 of the 100000 draws should fall within 0.001 of each end. The exact values 0 and 1
    // are allowed by the checks above but not required to turn up.
    EXPECT_LT(lo, 1e-3f);
    EXPECT_GT(hi, 1.0f - 1e-3f);
}

TEST(Math, ASeedGivesTheSameNumbersEveryTime) {
    rb::Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        // Drawn once into x, because each call moves the generator on and a second call would
        // compare a different number.
        const auto x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // Once a difference is found, c is no longer drawn from; that does no harm, since the flag
        // never goes back to false.
        differs = differs || x != c.NextU32();
    }
    EXPECT_TRUE(differs) << "another seed, other numbers";
    // By now a has given 1000 numbers, so matching a fresh generator shows that Seed drops all of
    // that progress.
    a.Seed(1234);
    rb::Random fresh(1234);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), fresh.Range(0, 1000)) << "reseeding starts over";
    // Runs are reproducible across machines and versions: this sequence is part of the format
    // of a recorded run.
    rb::Random one(1);
    // Fixed numbers catch a change to the seeding or to the generator that two generators built
    // from the same code would still agree on.
    const std::uint32_t expected[] = {3019026285u, 2235258262u, 2465765206u, 1680743547u};
    for (std::uint32_t e : expected) EXPECT_EQ(one.NextU32(), e);
}

}  // namespace
