// One frame's order, game time against real time, and how many physics ticks a frame gets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "tests/engine/CoreTestKit.h"

namespace {

using rb::GameObject;
using rb::Routine;
using rb::World;
using rbtest::Hook;
using rbtest::Log;
using rbtest::Recorder;

struct OrderMarks final : rb::WorldSystem {
    explicit OrderMarks(Log* l) : log(l) {}
    void FixedStep(World&, float) override { log->push_back("physics step"); }
    void AnimateTweens(World&, float) override { log->push_back("tweens"); }
    void UpdateCamera(World&) override { log->push_back("camera"); }
    void Render(World&) override { log->push_back("render"); }
    Log* log;
};

struct MarkInput final : rb::InputSource {
    explicit MarkInput(Log* l) : log(l) {}
    void Poll(rb::InputFrame&, double) override { log->push_back("input"); }
    Log* log;
};

// The entry is written after the wait, so the routine logs nothing when it is started, and then
// once for each physics step it is resumed by.
Routine AfterEachStep(Log& log) {
    for (;;) {
        co_await rb::WaitFixedStep{};
        log.push_back("step routine");
    }
}

Routine EachFrame(Log& log) {
    for (;;) {
        co_await rb::WaitNextFrame{};
        log.push_back("frame routine");
    }
}

TEST(CoreFrame, OneFrameRunsItsPartsInOrder) {
    Log log;
    World world;
    world.AddSystem(std::make_unique<OrderMarks>(&log));
    world.input().SetSource(std::make_unique<MarkInput>(&log));
    GameObject* o = world.CreateObject("C");
    o->AddComponent<Recorder>(&log, "C", true)->When(Hook::Start, [&](Recorder& r) {
        r.StartRoutine(AfterEachStep(log));
        r.StartRoutine(EachFrame(log));
    });
    // This recorder is made without the flag that C gets, so it adds no per-frame entries and
    // shows up in the checked frame only through its destruction.
    GameObject* victim = world.CreateObject("V");
    victim->AddComponent<Recorder>(&log, "V");
    // The first frame uses up the wake and Start calls and brings both routines to their first
    // wait. Destroying V after it leaves the removal pending, so the next frame carries it out at
    // its very end, after rendering.
    world.Frame(0.02);
    world.Destroy(victim);

    log.clear();
    world.Frame(0.02);
    EXPECT_EQ(log, (Log{"input", "C.FixedUpdate", "physics step", "step routine", "C.Update", "frame routine",
                        "tweens", "C.LateUpdate", "camera", "render", "V.OnDisable", "V.OnDestroy"}));
}

// One row: the frames to play, the scale and step to play them with, and the totals expected
// afterwards. Ticks follow from the game time: 60 frames of 1/60 s at half speed are 0.5 s, and
// 0.5 / 0.02 gives 25.
struct TickCase {
    const char* what;
    double frameTime;
    int frames;
    float timeScale;
    float step;
    int ticks;
    double gameTime;
};

class Ticker final : public rb::Component {
  public:
    int ticks = 0;
    // Sticky: one tick in which the frame time does not read as the step turns it false for the
    // rest of the run.
    bool stepReadsAsDelta = true;

  protected:
    void FixedUpdate() override {
        ++ticks;
        const rb::Time& t = world().time();
        stepReadsAsDelta = stepReadsAsDelta && t.inFixedTimeStep() && t.deltaTime() == t.fixedDeltaTime();
    }
};

TEST(CoreFrame, PhysicsTicksFollowGameTime) {
    // Time left over after a tick carries into the next frame. Three hitches capped at 0.05 s make
    // 0.15 s, which holds 7 whole steps of 0.02 s; dropping the remainder each time would give 2 +
    // 2 + 2 = 6. In the same way 0.05 s frames need some frames of 2 ticks and some of 3 to reach
    // 50.
    const TickCase cases[] = {
        {"1/60 s frames for 1 s", 1.0 / 60, 60, 1.0f, 0.02f, 50, 1.0},
        {"at half speed", 1.0 / 60, 60, 0.5f, 0.02f, 25, 0.5},
        {"paused", 1.0 / 60, 60, 0.0f, 0.02f, 0, 0.0},
        {"at double speed", 1.0 / 60, 60, 2.0f, 0.02f, 100, 2.0},
        {"1/30 s frames", 1.0 / 30, 30, 1.0f, 0.02f, 50, 1.0},
        {"frames of exactly one step", 0.02, 50, 1.0f, 0.02f, 50, 1.0},
        {"1/144 s frames", 1.0 / 144, 144, 1.0f, 0.02f, 50, 1.0},
        {"a 1 s hitch is capped at 1/20 s", 1.0, 1, 1.0f, 0.02f, 2, 0.05},
        {"three 1 s hitches", 1.0, 3, 1.0f, 0.02f, 7, 0.15},
        {"1/20 s frames, the slowest that keep pace", 0.05, 20, 1.0f, 0.02f, 50, 1.0},
        {"1/10 s frames: the game runs at half speed", 0.1, 10, 1.0f, 0.02f, 25, 0.5},
        {"a 0.01 s step", 1.0 / 60, 60, 1.0f, 0.01f, 100, 1.0},
        {"ten minutes at 1/60 s", 1.0 / 60, 36000, 1.0f, 0.02f, 30000, 600.0},
    };
    for (const TickCase& c : cases) {
        // A new world for each row, so that no leftover time, tick count or scale from one row
        // reaches the next.
        World world({.time = {.fixedDeltaTime = c.step}});
        world.SetTimeScale(c.timeScale);
        Ticker* t = world.CreateObject("T")->AddComponent<Ticker>();
        for (int i = 0; i < c.frames; ++i) world.Frame(c.frameTime);
        EXPECT_EQ(t->ticks, c.ticks) << c.what;
        EXPECT_EQ(world.time().fixedTickCount(), c.ticks) << c.what;
        EXPECT_NEAR(world.time().time(), c.gameTime, 1e-6) << c.what;
        // Neither the cap nor the scale touches this clock: the three 1 s hitches add 3 s here,
        // against 0.15 s of game time.
        EXPECT_NEAR(world.time().unscaledTime(), c.frameTime * c.frames, 1e-6)
            << c.what << ": real time keeps running";
        EXPECT_TRUE(t->stepReadsAsDelta) << c.what << ": inside a tick the frame time reads as the step";
    }
}

TEST(CoreFrame, FrameTimeIsScaledAndCappedButRealTimeIsNot) {
    World world;
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(world.time().deltaTime(), 1.0f / 60);
    world.SetTimeScale(0.5f);
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(world.time().deltaTime(), 0.5f / 60);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime(), 1.0f / 60);
    world.SetTimeScale(1.0f);
    world.Frame(2.0);
    EXPECT_FLOAT_EQ(world.time().deltaTime(), 1.0f / 20);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime(), 2.0f);
    world.SetTimeScale(-3.0f);
    EXPECT_EQ(world.time().timeScale(), 0.0f) << "a negative scale reads as a pause";
    // Back to normal speed first, so that the zero frame times below come from the broken input
    // and not from the pause.
    world.SetTimeScale(1.0f);
    const double before = world.time().unscaledTime();
    // A frame length that is negative, not a number or infinite adds nothing to either clock. The
    // comparison can be exact, because a single NaN or infinity added to the running total would
    // spoil it for good.
    for (double broken : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        world.Frame(broken);
        EXPECT_EQ(world.time().deltaTime(), 0.0f) << broken << " gives an empty frame";
        EXPECT_EQ(world.time().unscaledTime(), before) << broken;
    }
    world.SetTimeScale(std::nanf(""));
    EXPECT_EQ(world.time().timeScale(), 0.0f);
}

}  // namespace
