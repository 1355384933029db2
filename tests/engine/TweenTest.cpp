// Tweens on a small world: float, move, jump, rotate, shake-scale, kill, delays, loops, callbacks,
// time scale and the nine commands.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace rb {
namespace {

// Checks tweens by stepping a small world in fixed sixtieth-of-a-second frames and reading back
// what they wrote. A test starts a tween through the system installed in the fixture's world, lets
// a span of time pass, then looks at the target value, the callbacks or the count of live tweens.
// Mid-way checks allow a tolerance because a tween is sampled only at frame ends. End values are
// mostly compared exactly, after running past the end, so a tween must land on its target and not
// merely near it.
constexpr double kFrame = 1.0 / 60.0;

// Each test gets a new fixture, so tweens and time scale never carry over from one test to the
// next. The system has to be installed before any test body asks for it through tweens().
class TweenTest : public ::testing::Test {
  protected:
    TweenTest() { InstallTweens(world); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    // Rounds to the nearest whole frame: 0.35 s is 21 frames, and the added half keeps a quotient
    // just under 21 from being cut down to 20.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
    TweenSystem& tweens() { return TweenSystem::Of(world); }
    GameObject* Make(const char* name = "Obj") { return world.CreateObject(name); }

    World world;
};

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TweenTest, FloatTweenRunsBetweenGetterAndSetterWithItsEase) {
    GameObject* o = Make();
    float value = 2;
    tweens()
        .To(
            o, [&] { return value; }, [&](float v) { value = v; }, 10, 1.0f)
        .SetEase(Ease::Linear);
    Seconds(0.5);
    // 30 of 60 frames at linear ease give 2 + 8 * 0.5 = 6. One frame moves the value by about
    // 0.13, so the tolerance forgives being a single frame off.
    EXPECT_NEAR(value, 6, 0.15f);
    // 36 more frames pass the one-second end, so the last step overshoots and must be clamped to
    // exactly 10.
    Seconds(0.6);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(tweens().activeCount(), 0);  // auto-killed on completion
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
    GameObject* o = Make();
    float value = 0;
    bool completed = false;
    int updates = 0;
    tweens()
        .To(
            o, [&] { return value; }, [&](float v) { value = v; }, 1, 0.5f)
        .SetDelay(0.5f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { completed = true; });
    value = 0.5f;  // changed before the delay ends: the tween starts from here
    Seconds(0.4);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(value, 0.5f);
    Seconds(0.35);
    EXPECT_GT(updates, 0);
    // 45 frames have passed: 0.5 s of delay, then half of the 0.5 s tween. From 0.5 to 1 that is
    // 0.75; a start value read at creation, 0, would give 0.5.
    EXPECT_NEAR(value, 0.75f, 0.05f);
    Seconds(0.3);
    EXPECT_TRUE(completed);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, JumpFollowsItsArcsAndLandsExactly) {
    GameObject* o = Make();
    o->transform().SetPosition({0, 0, 0});
    const Vector3 end{4, 1, 8};
    tweens().Jump(o->transform(), end, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    std::vector<Vector3> path;
    for (int i = 0; i < 60; ++i) {
        world.Frame(kFrame);
        path.push_back(o->transform().position());
    }
    // At each frame: straight line in x, z and the base height, plus one parabola a hop.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        // Entry i was recorded after i + 1 frames, hence the shift.
        const float t = static_cast<float>(i + 1) / 60.0f;
        // u counts hops and f is the progress within the current one. 4 * f * (1 - f) is 0 at both
        // ends of a hop and 1 at its middle, so entry 14 has t = 0.25, u = 0.5, f = 0.5 and sits
        // the full power of 2 above the base line.
        const float u = t * 2, f = u - std::floor(u);
        const Vector3 expected{4 * t, 1 * t + 2.0f * 4 * f * (1 - f), 8 * t};
        ExpectNear(path[i], expected, 2e-3f);
    }
    // The last entry is left out of the loop because landing must be exact, with no tolerance.
    EXPECT_EQ(path.back(), end);
    // The first hop tops out at the power above the base line at its middle.
    ExpectNear(path[14], {4 * 0.25f, 0.25f + 2.0f, 8 * 0.25f}, 2e-3f);
}

TEST_F(TweenTest, JumpCountBelowOneIsOneAndNegativePowerDips) {
    GameObject* o = Make();
    tweens().Jump(o->transform(), {0, 0, 0}, -0.3f, 0, 0.2f).SetEase(Ease::Linear);
    // Half of the 0.2 s. With one hop this is the lowest point; two hops would touch the base line
    // here.
    Seconds(0.1);
    EXPECT_NEAR(o->transform().position().y, -0.3f, 0.01f);  // the single dip's bottom
    Seconds(0.15);
    EXPECT_EQ(o->transform().position(), Vector3(0, 0, 0));
}

TEST_F(TweenTest, JumpWithSnappingLandsOnWholeUnits) {
    GameObject* o = Make();
    tweens().Jump(o->transform(), {3, 0, 5}, 1.3f, 1, 0.5f, true);
    // The tween takes 30 frames; the other ten check that the landed position holds.
    for (int i = 0; i < 40; ++i) {
        world.Frame(kFrame);
        const Vector3 p = o->transform().position();
        ASSERT_EQ(p.x, std::round(p.x));
        ASSERT_EQ(p.y, std::round(p.y));
        ASSERT_EQ(p.z, std::round(p.z));
    }
    EXPECT_EQ(o->transform().position(), Vector3(3, 0, 5));
}

TEST_F(TweenTest, RotateTakesTheShortestWay) {
    GameObject* o = Make();
    o->transform().SetLocalEulerAngles({0, 350, 0});
    tweens().LocalRotate(o->transform(), {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5);
    // Half way through 20 degrees across 0, not 340 degrees the long way round.
    const float y = o->transform().localEulerAngles().y;
    // Angles just below 360 are folded to small negatives, so 359.8 counts as -0.2 and passes. The
    // long way round would be near 180 here.
    EXPECT_NEAR(y < 180 ? y : y - 360, 0.0f, 0.5f);
    Seconds(0.6);
    // Compares the rotations themselves, so it does not matter which Euler angles describe the
    // result.
    EXPECT_NEAR(Quaternion::Angle(o->transform().localRotation(), Quaternion::Euler(0, 10, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, ShakeScaleMovesAndReturnsToTheStartScale) {
    struct Case {
        Vector3 strength;
        bool fadeOut;
    };
    // The last case does not fade out, so its shake is still at full strength near the end and the
    // return to the start scale cannot come from fading alone.
    const Case cases[] = {{{0.25f, 0, 0}, true}, {{0.2f, 0.2f, 0.2f}, true}, {{0.5f, 0.1f, 0}, false}};
    for (const auto& c : cases) {
        GameObject* o = Make();
        o->transform().SetLocalScale({1, 2, 3});
        tweens().ShakeScale(o->transform(), 0.4f, c.strength, 10, 10, c.fadeOut);
        float maxDev = 0;
        // 30 frames outlast the 24 of the shake, leaving the scale at rest for the final
        // comparison.
        for (int i = 0; i < 30; ++i) {
            world.Frame(kFrame);
            const Vector3 d = o->transform().localScale() - Vector3{1, 2, 3};
            maxDev = std::max(maxDev, std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z));
            // An axis without strength never moves.
            if (c.strength.y == 0) {
                ASSERT_EQ(o->transform().localScale().y, 2.0f);
            }
            if (c.strength.z == 0) {
                ASSERT_EQ(o->transform().localScale().z, 3.0f);
            }
        }
        // Without this a shake that did nothing would pass the other checks.
        EXPECT_GT(maxDev, 0.05f);
        EXPECT_EQ(o->transform().localScale(), Vector3(1, 2, 3));
    }
}

TEST_F(TweenTest, KilledTweensStayWhereTheyWereAndDoNotComplete) {
    GameObject* o = Make();
    bool completed = false;
    tweens().Move(o->transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        completed = true;
    });
    tweens().Scale(o->transform(), {3, 3, 3}, 1.0f);
    Seconds(0.5);
    const Vector3 p = o->transform().position();
    const Vector3 s = o->transform().localScale();
    // Killing by target takes both the move and the scale, as both were started on this transform,
    // and returns how many it ended.
    EXPECT_EQ(tweens().Kill(o->transform()), 2);
    Seconds(1.0);
    EXPECT_EQ(o->transform().position(), p);
    EXPECT_EQ(o->transform().localScale(), s);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, KillFromItsOwnUpdateStopsAtOnce) {
    GameObject* o = Make();
    int updates = 0;
    bool completed = false;
    Tween t;
    t = tweens()
            .Move(o->transform(), {1, 0, 0}, 1.0f)
            .OnUpdate([&] {
                // The kill arrives while the system is still inside this tween's own callback. The
                // count must stay at 3 although the run lasts twice the tween's duration.
                if (++updates == 3) tweens().Kill(o->transform());
            })
            .OnComplete([&] { completed = true; });
    Seconds(2);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsValid());
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndUnscaledOnesRunOn) {
    GameObject* o = Make();
    float scaled = 0, unscaled = 0;
    tweens().To(
        o, [&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1.0f);
    tweens()
        .To(
            o, [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1.0f)
        .SetUnscaled(true);
    Seconds(0.2);
    const float before = scaled;
    world.SetTimeScale(0);
    Seconds(0.5);
    EXPECT_EQ(scaled, before);
    // Both tweens ran alike until the freeze, so the unscaled one can be ahead only by having
    // moved during it.
    EXPECT_GT(unscaled, before);
    world.SetTimeScale(1);
    Seconds(1);
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
    struct Holder : Component {
        float v = 0;
    };
    GameObject* o = Make();
    auto* h = o->AddComponent<Holder>();
    bool completed = false;
    // The target is the component, and both lambdas hold a bare pointer to it, so the tween must
    // end with its owner.
    tweens()
        .To(
            h, [h] { return h->v; }, [h](float x) { h->v = x; }, 5, 1)
        .OnComplete([&] { completed = true; });
    Seconds(0.2);
    world.Destroy(o);
    Seconds(1.5);  // the setter would write into freed memory; it must not run
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens().activeCount(), 0);
}

// A tween that waits (paused, or complete and kept) is not advanced, yet its target's end must
// free it: a level's unload would otherwise keep its slot for the rest of the session.
TEST_F(TweenTest, WaitingTweensGoWithTheirDestroyedTarget) {
    GameObject* kept = Make();
    tweens().Move(kept->transform(), {1, 0, 0}, 0.1f).SetAutoKill(false);
    GameObject* paused = Make();
    tweens().Move(paused->transform(), {1, 0, 0}, 1.0f).Pause();
    GameObject* rewound = Make();
    tweens().Scale(rewound->transform(), {2, 2, 2}, 1.0f).Rewind();
    Seconds(0.3);
    // All three still count as live: one finished after 0.1 s but is kept, one is paused, and one
    // was rewound, which also stops it.
    ASSERT_EQ(tweens().activeCount(), 3);
    world.Destroy(kept);
    world.Destroy(paused);
    world.Destroy(rewound);
    Frames(2);
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    GameObject* o = Make();
    float a = 0, b = 0;
    int doneA = 0;
    tweens()
        .To(
            o, [&] { return a; }, [&](float v) { a = v; }, 1, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2)
        .OnComplete([&] { ++doneA; });
    tweens()
        .To(
            o, [&] { return b; }, [&](float v) { b = v; }, 1, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
    // Half way through the second loop both values read 0.5, one rising and one falling. The end
    // values tell them apart: a restart ends at 1, a yoyo of two loops back at 0.
    Seconds(0.75);
    EXPECT_NEAR(a, 0.5f, 0.05f);  // second loop from 0 again
    EXPECT_NEAR(b, 0.5f, 0.05f);  // on its way back
    Seconds(0.4);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    // Completion is reported once for the whole tween, not once a loop.
    EXPECT_EQ(doneA, 1);
}

TEST_F(TweenTest, CustomCurveEase) {
    GameObject* o = Make();
    float v = 0;
    // Goes to 1 in the first half and back down to 0.
    const AnimationCurve there({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    tweens()
        .To(
            o, [&] { return v; }, [&](float x) { v = x; }, 10, 1)
        .SetEase(there);
    Seconds(0.5);
    EXPECT_NEAR(v, 10, 0.2f);
    Seconds(0.6);
    // The curve's last value decides the end: it is 0, so the tween finishes at its start value
    // and not at 10.
    EXPECT_EQ(v, 0);
}

TEST_F(TweenTest, TheNineCommands) {
    GameObject* o = Make();
    float v = 0;
    Tween t = tweens()
                  .To(
                      o, [&] { return v; }, [&](float x) { v = x; }, 1, 1)
                  .SetEase(Ease::Linear)
                  .SetAutoKill(false);
    Seconds(0.5);
    t.Pause();
    const float paused = v;
    Seconds(0.3);
    EXPECT_EQ(v, paused);
    t.TogglePause();
    EXPECT_TRUE(t.isPlaying());
    t.TogglePause();
    EXPECT_FALSE(t.isPlaying());
    t.PlayBackwards();
    // Playing backwards also resumes the paused tween: 0.5 falls to about 0.3, and the same time
    // forward brings it back.
    Seconds(0.2);
    EXPECT_LT(v, paused);
    t.PlayForward();
    Seconds(0.2);
    EXPECT_NEAR(v, paused, 0.05f);
    t.Complete();
    EXPECT_EQ(v, 1.0f);
    EXPECT_TRUE(t.isComplete());
    t.Play();  // nothing left to play forward
    EXPECT_FALSE(t.isPlaying());
    t.Rewind();
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(t.isPlaying());
    t.Restart();
    Seconds(0.5);
    EXPECT_NEAR(v, 0.5f, 0.05f);
    t.Kill();
    Seconds(0.3);
    EXPECT_NEAR(v, 0.5f, 0.05f);
    EXPECT_FALSE(t.IsValid());
    t.Play();  // harmless on a dead handle
}

TEST_F(TweenTest, LocalMoveAxisLeavesTheOtherAxes) {
    GameObject* o = Make();
    o->transform().SetLocalPosition({1, 2, 3});
    tweens().LocalMoveY(o->transform(), 4, 0.5f);
    // Only y may be written, and x and z must be taken from the current position; writing back a
    // position stored at the start would undo this move.
    o->transform().SetLocalPosition({7, 2, 9});  // moved by someone else meanwhile
    Seconds(0.6);
    EXPECT_EQ(o->transform().localPosition(), Vector3(7, 4, 9));
}

}  // namespace
}  // namespace rb
