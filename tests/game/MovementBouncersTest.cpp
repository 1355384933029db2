// The stand-alone bouncers on small scenes read from content: the spring ball's contact, squash
// and time scale, the tween bouncer's loop, and the checks on the values they divide by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshStretch.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"
#include "game/movement/BounceBall.h"
#include "game/movement/BouncingBall.h"
#include "tests/game/MovementTestScene.h"

using nlohmann::json;

namespace {

using game::BounceBall;
using game::BouncingBall;
using movementtest::Scene;

// A spring ball over a platform object at height `ground`, with its mesh stretch.
json SpringBall(const json& fields, float ground = 0, float authoredStretch = 0) {
    // Fields given by a test are merged over these and replace those of the same name. The order
    // of objects and components matters too: the refusal test expects the ball's component at
    // /objects/1/components/1.
    json ball = {{"type", "BouncingBall"}, {"GroundPlatform", "Platform"}};
    ball.update(fields);
    return json::array({{{"name", "Platform"}, {"position", {0, ground, 0}}},
                        {{"name", "Ball"},
                         {"position", {2, 0, 3}},
                         {"components", {{{"type", "MeshStretch"}, {"amount", authoredStretch}}, ball}}}});
}

// The authored stretch of -0.2 makes the check for 0 meaningful: the component has to write the
// rest value itself.
TEST(BouncingBall, AboveThePlatformItFallsFreelyAndTheDeformationRests) {
    Scene s(SpringBall({{"py", 3}}, 0, -0.2f));
    ASSERT_TRUE(s.loaded) << s.message;
    auto* ball = s.Get<BouncingBall>("Ball");
    auto* stretch = s.Get<rb::MeshStretch>("Ball");
    // The expected change of vel is g * t * t, here -9.81 * 0.0004, or about -0.0039 a frame,
    // which is why the tolerance is as small as 1e-6.
    const float t = 0.02f, g = -9.81f;
    for (int frame = 1; frame <= 5; ++frame) {
        const float vel = ball->vel;
        s.Step();
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_NEAR(ball->vel - vel, g * t * t, 1e-6f) << "gravity alone, no spring";
        EXPECT_EQ(stretch->amount, 0.0f);
        // The first frame still clears the authored squash; from the second on the host is off.
        EXPECT_EQ(stretch->enabled(), frame == 1);
        EXPECT_FLOAT_EQ(s.At("Ball").localPosition().y, ball->py);
        EXPECT_EQ(s.At("Ball").localPosition().x, 2.0f);
    }
}

// The expected stretch is (py - ground) / radius: 0.5 deep at radius 0.5 gives -1, and 0.1 deep at
// radius 2 gives -0.05. The second case raises ground and py by 1 and expects the first one's
// squash, so the depth has to be measured from the platform, not from y 0.
TEST(BouncingBall, PressedIntoThePlatformItIsDrawnOnItAndSquashedByTheDepth) {
    struct Case {
        float ground, py, radius, stretch;
    } cases[] = {{0, -0.5f, 1, -0.5f}, {1, 0.5f, 1, -0.5f}, {0, -0.5f, 0.5f, -1}, {0, -0.1f, 2, -0.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ground " + std::to_string(c.ground) + ", py " + std::to_string(c.py) + ", radius " +
                     std::to_string(c.radius));
        // Time scale 0 holds the simulation where it is authored.
        Scene s(SpringBall({{"py", c.py}, {"radius", c.radius}, {"timescale", 0}}, c.ground));
        ASSERT_TRUE(s.loaded) << s.message;
        s.Step();
        auto* stretch = s.Get<rb::MeshStretch>("Ball");
        EXPECT_FLOAT_EQ(stretch->amount, c.stretch);
        EXPECT_TRUE(stretch->enabled());
        // The drawn height is the platform's, while py itself lies below it; the depth shows in
        // the stretch instead.
        EXPECT_FLOAT_EQ(s.At("Ball").localPosition().y, c.ground);
    }
}

TEST(BouncingBall, TimeScaleScalesGravityBySquareAndTheSpringLinearly) {
    // Each call builds a fresh scene, so no speed carries over between time scales. The load check
    // is an EXPECT because a gtest ASSERT returns without a value, which a lambda returning a
    // float does not allow.
    auto deltaVel = [](float timescale, float py, bool gravity) {
        Scene s(SpringBall({{"py", py}, {"timescale", timescale}, {"spring", 10}}));
        EXPECT_TRUE(s.loaded) << s.message;
        // Gravity acts on a pressed ball as well and would mix its squared ratio into the spring's
        // linear one.
        if (!gravity) s.world.GetSystem<rb::PhysicsWorld>()->SetGravity({0, 0, 0});
        const float before = s.Get<BouncingBall>("Ball")->vel;
        s.Step();
        return s.Get<BouncingBall>("Ball")->vel - before;
    };
    // Going from time scale 1 to 2 multiplies gravity's effect by 2 * 2 = 4 and the spring's by 2.
    struct Case {
        const char* name;
        float py;
        bool gravity;
        float ratio;  // the effect at time scale 2 over that at 1
    } cases[] = {{"gravity, above", 3, true, 4}, {"spring, pressed 0.5 in", -0.5f, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float one = deltaVel(1, c.py, c.gravity), two = deltaVel(2, c.py, c.gravity);
        // Guards the division below, and fails if the effect under test is absent altogether.
        ASSERT_NE(one, 0.0f);
        EXPECT_NEAR(two / one, c.ratio, 1e-4f);
        EXPECT_EQ(deltaVel(0, c.py, c.gravity), 0.0f);
    }
    // Time scale 0 over a whole second: nothing moves.
    Scene s(SpringBall({{"py", 2}, {"vel", -1}, {"timescale", 0}}));
    ASSERT_TRUE(s.loaded) << s.message;
    s.Until(1.0);
    EXPECT_EQ(s.Get<BouncingBall>("Ball")->py, 2.0f);
    EXPECT_EQ(s.Get<BouncingBall>("Ball")->vel, -1.0f);
}

// The spring pushes by its force over the mass: a ball twice as heavy gains half the speed from
// the same depth, and sinks deeper before it comes back out.
TEST(BouncingBall, TheSpringPushesByItsForceOverTheMass) {
    // For masses 1, 2 and 4 the speed gained in one step is 0.5 * 10 / mass * 0.02, that is 0.1,
    // 0.05 and 0.025.
    const float t = 0.02f, spring = 10, depth = 0.5f;
    float lowest[3] = {};
    const float masses[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("mass " + std::to_string(masses[i]));
        Scene still(SpringBall({{"py", -depth}, {"mass", masses[i]}, {"spring", spring}}));
        ASSERT_TRUE(still.loaded) << still.message;
        still.world.GetSystem<rb::PhysicsWorld>()->SetGravity({0, 0, 0});
        still.Step();
        EXPECT_NEAR(still.Get<BouncingBall>("Ball")->vel, depth * spring / masses[i] * t, 1e-6f);

        // The second scene keeps gravity and drops the ball from 1, so the weight drives it in.
        // The stiffer spring and time scale 4 fit the fall and the contact into the six seconds.
        Scene s(SpringBall({{"py", 1}, {"mass", masses[i]}, {"spring", 40}, {"timescale", 4}}));
        ASSERT_TRUE(s.loaded) << s.message;
        lowest[i] = 0;
        while (s.world.time().time() < 6) {
            s.Step();
            lowest[i] = std::min(lowest[i], s.Get<BouncingBall>("Ball")->py);
        }
    }
    // lowest starts at 0, so a ball that did not reach the platform fails here. The 0.05 steps
    // between masses keep a rounding difference from passing as a deeper dip.
    EXPECT_LT(lowest[0], -0.05f);
    EXPECT_LT(lowest[1], lowest[0] - 0.05f);
    EXPECT_LT(lowest[2], lowest[1] - 0.05f);
}

TEST(BouncingBall, BouncesWithoutLosingHeight) {
    Scene s(SpringBall({{"py", 2}, {"spring", 40}, {"timescale", 4}}));
    ASSERT_TRUE(s.loaded) << s.message;
    auto* ball = s.Get<BouncingBall>("Ball");
    int contacts = 0;
    bool wasIn = false;
    float lastPeak = 0, peak = 0;
    while (s.world.time().time() < 20) {
        s.Step();
        const bool in = ball->py < 0;
        // A contact is counted on the frame that crosses below 0, not on those spent inside. The
        // peak of the flight just ended is saved there, so lastPeak belongs to a completed flight
        // and the one still under way at 20 s is ignored.
        if (in && !wasIn) {
            ++contacts;
            lastPeak = peak;
            peak = 0;
        }
        peak = std::max(peak, ball->py);
        wasIn = in;
    }
    // With five contacts or more, the last peak was reached after at least four bounces, enough
    // for a loss of height to add up.
    EXPECT_GE(contacts, 5);
    EXPECT_NEAR(lastPeak, 2.0f, 0.15f) << "no damping: it comes back to its drop height";
}

// The stretch divides by the radius and the spring's push by the mass, so a zero has to stop the
// load.
TEST(BouncingBall, ARadiusOrMassOfZeroIsRefusedWithItsPath) {
    for (const char* field : {"radius", "mass"}) {
        Scene s(SpringBall({{field, 0}}));
        EXPECT_FALSE(s.loaded);
        EXPECT_NE(
            s.message.find(std::string("/objects/1/components/1/") + field + ": must be above 0, got 0"),
            std::string::npos)
            << s.message;
    }
}

// Rise and fall of 0.5 s each make a cycle of one second. The ball is authored off its parent's
// axis, at x 0.3 and z 0.4, and the parent away from the origin, so the tests can tell local from
// world position.
json Bouncer(const json& fields) {
    json b = {{"type", "BounceBall"}, {"JumpPower", 2},
              {"JumpDuration", 0.5},  {"JumpAnimCurve", {{0, 0, 0, 0}, {1, 1, 0, 0}}},
              {"FallDuration", 0.5},  {"FallEase", "InQuad"},
              {"playOnStart", true}};
    b.update(fields);
    return json::array(
        {{{"name", "Anchor"},
          {"position", {1, 1, 1}},
          {"children", {{{"name", "Ball"}, {"position", {0.3, 0, 0.4}}, {"components", {b}}}}}}});
}

TEST(BounceBall, RisesAndFallsForEverOnItsParentsAxis) {
    Scene s(Bouncer(json::object()));
    ASSERT_TRUE(s.loaded) << s.message;
    int landings = 0;
    float peak = 0, previous = 0;
    while (s.world.time().time() < 10.2) {
        s.Step();
        const rb::Vector3 local = s.At("Ball").localPosition();
        ASSERT_EQ(local.x, 0.0f);
        ASSERT_EQ(local.z, 0.0f);
        peak = std::max(peak, local.y);
        // Landing is an exact 0 after a height above 0, so a ball resting at 0 for several frames
        // counts once.
        if (local.y == 0 && previous > 0) ++landings;
        previous = local.y;
    }
    EXPECT_FLOAT_EQ(peak, 2.0f);
    EXPECT_GE(landings, 9);  // a cycle a second, give or take a frame at each turn
    EXPECT_LE(landings, 10);
}

// Each fall runs from the peak to 0 along its ease, whatever the rise's curve.
TEST(BounceBall, ItFallsAlongItsEase) {
    // With the rise of 0.5 s a cycle lasts 1.3 s, so the 3.9 s played below hold three falls.
    const float fall = 0.8f, frame = 0.02f;
    for (const rb::Ease ease : {rb::Ease::InQuad, rb::Ease::OutCubic, rb::Ease::Linear}) {
        SCOPED_TRACE(rb::EaseName(ease));
        Scene s(Bouncer({{"FallEase", rb::EaseName(ease)}, {"FallDuration", fall}}));
        ASSERT_TRUE(s.loaded) << s.message;
        auto* ball = s.Get<BounceBall>("Ball");
        // The clamp gives the peak of 2 before the fall and 0 after it. Halfway through an InQuad
        // fall the height is 2 * (1 - 0.25) = 1.5.
        auto height = [&](double into) {
            return 2 * (1 - rb::EvaluateEase(ease, static_cast<float>(std::clamp(into / fall, 0.0, 1.0))));
        };
        // A fall starts within a frame of the last one that rose (the rise's leftover time goes
        // to the fall), so each height lies between the ease's values a frame either side.
        double lastRise = -1;
        float previous = 0;
        int falls = 0, checked = 0;
        while (s.world.time().time() < 3.9) {
            s.Step();
            const double t = s.world.time().time();
            if (ball->CurrentY > previous) {
                lastRise = t;
            } else if (lastRise >= 0 && t - lastRise < fall - frame) {
                // True on the first falling frame alone, 0.02 s after the last rise and under the
                // 0.03 s limit; the next one is at 0.04 s.
                falls += t - lastRise < frame * 1.5;
                EXPECT_LE(ball->CurrentY, height(t - lastRise - frame) + 1e-4f) << "at " << t << " s";
                EXPECT_GE(ball->CurrentY, height(t - lastRise + frame) - 1e-4f) << "at " << t << " s";
                ++checked;
            }
            previous = ball->CurrentY;
        }
        EXPECT_EQ(falls, 3);
        EXPECT_GE(checked, 3 * 35);
    }
}

// The times fall at different phases of the one-second cycle, 0.3 in the rise and 0.7 and 0.9 in
// the fall. One active tween at each shows that they neither pile up nor die out.
TEST(BounceBall, WithoutPowerItSitsAtZeroWhileItsTweensKeepCycling) {
    Scene s(Bouncer({{"JumpPower", 0}}));
    ASSERT_TRUE(s.loaded) << s.message;
    auto& tweens = rb::TweenSystem::Of(s.world);
    for (double until : {1.3, 4.7, 9.9}) {
        s.Until(until);
        EXPECT_EQ(s.At("Ball").localPosition(), rb::Vector3::Zero());
        EXPECT_EQ(tweens.activeCount(), 1) << "at " << until << " s";
    }
}

TEST(BounceBall, NotStartedItStaysAndPausedItHolds) {
    Scene idle(Bouncer({{"playOnStart", false}}));
    ASSERT_TRUE(idle.loaded) << idle.message;
    idle.Until(2.0);
    EXPECT_EQ(idle.Get<BounceBall>("Ball")->CurrentY, 0.0f);
    EXPECT_EQ(rb::TweenSystem::Of(idle.world).activeCount(), 0);

    Scene s(Bouncer(json::object()));
    ASSERT_TRUE(s.loaded) << s.message;
    // At 0.3 s the ball is still in its 0.5 s rise, so a pause that failed to hold it would change
    // the height.
    s.Until(0.3);
    const float y = s.Get<BounceBall>("Ball")->CurrentY;
    ASSERT_GT(y, 0.0f);
    s.world.SetTimeScale(0);
    s.Until(2.0);
    EXPECT_EQ(s.Get<BounceBall>("Ball")->CurrentY, y);
}

}  // namespace
