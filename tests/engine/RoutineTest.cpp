// Routines: when each wait resumes, and that a routine ends with its object.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/World.h"
#include "tests/engine/CoreTestKit.h"

namespace {

using rb::GameObject;
using rb::Routine;
using rb::World;
using rbtest::Hook;
using rbtest::Log;
using rbtest::Recorder;

// A 1/60 s frame is shorter than the 0.02 s physics step, so frame 1 has no tick; the 0.0333 s
// reached in frame 2 covers the first.
constexpr double kFrame = 1.0 / 60;

// Writes the frame (and whether it was a physics tick) in which the wait ended.
template <class Wait>
Routine WaitOnce(World& world, Wait wait, std::optional<std::int64_t>& resumedIn, bool& inTick) {
    co_await std::move(wait);
    resumedIn = world.time().frameCount();
    inTick = world.time().inFixedTimeStep();
}

struct WaitCase {
    const char* what;
    float timeScale;
    // Builds the routine without starting it. The wait types differ from case to case, and this
    // signature hides that from the loop.
    std::function<Routine(World&, std::optional<std::int64_t>&, bool&)> start;
    std::optional<std::int64_t> frame;  // empty: never within the run
    // Also false when the wait never ends, since the flag then keeps its initial value.
    bool inTick;
};

// Every case starts its routine in the Update of frame 1, so the expected frame is 1 plus the
// frames waited. Half a second is 30 frames, hence 31; at half speed a frame adds only 1/120 s of
// game time, so 60 frames pass and the wait ends in 61.
TEST(Routine, EachWaitEndsAtItsBoundary) {
    int conditionCalls = 0;
    const WaitCase cases[] = {
        {"next frame", 1.0f,
         [](World& w, auto& f, bool& t) { return WaitOnce(w, rb::WaitNextFrame{}, f, t); }, 2, false},
        // 1/60 s frames against 0.02 s steps: the first tick falls in frame 2.
        {"next physics step", 1.0f,
         [](World& w, auto& f, bool& t) { return WaitOnce(w, rb::WaitFixedStep{}, f, t); }, 2, true},
        {"next physics step while paused", 0.0f,
         [](World& w, auto& f, bool& t) { return WaitOnce(w, rb::WaitFixedStep{}, f, t); }, std::nullopt,
         false},
        {"0.5 game seconds", 1.0f,
         [](World& w, auto& f, bool& t) { return WaitOnce(w, rb::WaitSeconds{0.5}, f, t); }, 31, false},
        {"0.5 game seconds at half speed", 0.5f,
         [](World& w, auto& f, bool& t) { return WaitOnce(w, rb::WaitSeconds{0.5}, f, t); }, 61, false},
        {"0.5 game seconds while paused", 0.0f,
         [](World& w, auto& f, bool& t) { return WaitOnce(w, rb::WaitSeconds{0.5}, f, t); }, std::nullopt,
         false},
        {"0.5 real seconds", 1.0f,
         [](World& w, auto& f, bool& t) { return WaitOnce(w, rb::WaitRealSeconds{0.5}, f, t); }, 31, false},
        {"0.5 real seconds while paused", 0.0f,
         [](World& w, auto& f, bool& t) { return WaitOnce(w, rb::WaitRealSeconds{0.5}, f, t); }, 31, false},
        {"a condition that turns true in frame 5", 1.0f,
         [&](World& w, auto& f, bool& t) {
             return WaitOnce(w, rb::WaitUntil{[&w, &conditionCalls] {
                                 ++conditionCalls;
                                 return w.time().frameCount() >= 5;
                             }},
                             f, t);
         },
         5, false},
        // Every wait suspends: a condition that holds already is first tested a frame later, and a
        // zero wait still leaves the call that started the routine.
        {"a condition that holds already", 1.0f,
         [](World& w, auto& f, bool& t) { return WaitOnce(w, rb::WaitUntil{[] { return true; }}, f, t); }, 2,
         false},
        {"while a condition that fails already", 1.0f,
         [](World& w, auto& f, bool& t) { return WaitOnce(w, rb::WaitWhile{[] { return false; }}, f, t); }, 2,
         false},
        {"0 game seconds", 1.0f,
         [](World& w, auto& f, bool& t) { return WaitOnce(w, rb::WaitSeconds{0.0}, f, t); }, 1, false},
        {"while a condition holds", 1.0f,
         [](World& w, auto& f, bool& t) {
             // Tested in frame 2, where 2 < 3 still holds, and again in frame 3, where it fails
             // and ends the wait.
             return WaitOnce(w, rb::WaitWhile{[&w] { return w.time().frameCount() < 3; }}, f, t);
         },
         3, false},
    };
    for (const WaitCase& c : cases) {
        // A new world for each case restarts the frame count, on which all the expected numbers
        // depend.
        World world;
        world.SetTimeScale(c.timeScale);
        std::optional<std::int64_t> resumed;
        bool inTick = false, resumedInsideStart = false;
        GameObject* o = world.CreateObject("R");
        // Update runs in every frame, so the check for frame 1 keeps the hook from starting
        // another routine each time.
        o->AddComponent<Recorder>(nullptr, "R")->When(Hook::Update, [&](Recorder& r) {
            if (r.world().time().frameCount() != 1) return;
            r.StartRoutine(c.start(r.world(), resumed, inTick));
            // Read straight after StartRoutine returns: a value here would mean that the wait let
            // the body run on without suspending.
            resumedInsideStart = resumed.has_value();
        });
        // The latest expected end is frame 61, so a result still empty after 120 frames counts as
        // never. The loop stops at the first result.
        for (int i = 0; i < 120 && !resumed; ++i) world.Frame(kFrame);
        EXPECT_FALSE(resumedInsideStart) << c.what << ": every wait suspends at least once";
        EXPECT_EQ(resumed, c.frame) << c.what;
        EXPECT_EQ(inTick, c.inTick) << c.what;
        // A wait that cannot end while paused must still be held by the scheduler, hence a count
        // of 1 for the cases without a frame.
        EXPECT_EQ(world.routines().Count(), c.frame ? 0u : 1u) << c.what << ": a finished routine is gone";
    }
    // Never at the co_await: once in each of frames 2 to 5.
    EXPECT_EQ(conditionCalls, 4);
}

// Waited in FixedUpdate, the physics step that ends the wait is that same tick's.
TEST(Routine, APhysicsStepWaitFromFixedUpdateEndsAfterThatTicksStep) {
    World world;
    std::int64_t startedTick = -1, startedFrame = -1, resumedTick = -1, resumedFrame = -1;
    // State is passed as parameters, not captured: parameters are kept in the coroutine's frame,
    // while captures would stay in the lambda object.
    auto wait = [](World& w, std::int64_t& tick, std::int64_t& frame) -> Routine {
        co_await rb::WaitFixedStep{};
        tick = w.time().fixedTickCount();
        frame = w.time().frameCount();
    };
    // Notes the tick count seen by the first physics step after the routine was started. It reads
    // the start through a pointer because the system is added before the start is known.
    struct StepMark final : rb::WorldSystem {
        std::int64_t* started;
        std::int64_t steppedAt = -1;
        explicit StepMark(std::int64_t* s) : started(s) {}
        void FixedStep(World& w, float) override {
            // A started value of -1 means not started yet, and steppedAt is written once, so later
            // steps do not overwrite the first.
            if (*started >= 0 && steppedAt < 0) steppedAt = w.time().fixedTickCount();
        }
    };
    // The world takes ownership of the system; the raw pointer is for reading the result while the
    // world lives.
    StepMark* mark = world.AddSystem(std::make_unique<StepMark>(&startedTick));
    world.CreateObject("R")->AddComponent<Recorder>(nullptr, "R")->When(Hook::FixedUpdate, [&](Recorder& r) {
        if (startedTick >= 0) return;
        startedTick = r.world().time().fixedTickCount();
        startedFrame = r.world().time().frameCount();
        r.StartRoutine(wait(r.world(), resumedTick, resumedFrame));
    });
    // Each frame is as long as one physics step, so the start and the resumption are expected
    // within the same frame.
    for (int i = 0; i < 3; ++i) world.Frame(0.02);
    EXPECT_EQ(mark->steppedAt, startedTick) << "the step of the tick in which it was started";
    // If the routine starts at count 4, the step also reads 4, the count moves to 5, and the
    // routine then reads 5, all in one frame.
    EXPECT_EQ(resumedTick, startedTick + 1) << "resumed after that step, once the tick is counted";
    EXPECT_EQ(resumedFrame, startedFrame);
}

// Never finishes by itself. The counter is 1 as soon as the routine is started and gains one per
// frame, so after k frames it holds k + 1 for as long as the routine lives.
Routine CountFrames(int& n) {
    for (;;) {
        ++n;
        co_await rb::WaitNextFrame{};
    }
}

// Logs on both sides of the midway call, which runs inside the resumed body. The log thus shows
// whether a routine that was ended by its own action still reaches its next wait, and whether it
// is resumed after that.
Routine Steps(Log& log, GameObject& self, std::function<void(GameObject&)> midway) {
    log.push_back("begin");
    co_await rb::WaitNextFrame{};
    log.push_back("before");
    midway(self);
    log.push_back("after");
    co_await rb::WaitNextFrame{};
    log.push_back("never");
}

TEST(Routine, RunsAtOnceUpToItsFirstWait) {
    Log log;
    World world;
    Recorder* r = world.CreateObject("R")->AddComponent<Recorder>(nullptr, "R");
    // The body runs inside this call up to its first co_await, so "begin" is logged before any
    // frame. A nonzero id means that the routine is still waiting.
    const rb::RoutineId id = r->StartRoutine(Steps(log, r->gameObject(), [](GameObject&) {}));
    EXPECT_EQ(log, (Log{"begin"}));
    EXPECT_NE(id, 0u);
    // The co_return is what makes this lambda a coroutine; without it there would be no Routine to
    // return.
    auto done = []() -> Routine { co_return; };
    EXPECT_EQ(r->StartRoutine(done()), 0u) << "a routine that never waits is over at once";
}

TEST(Routine, EndsWhenItsObjectIsDeactivatedOrDestroyed) {
    struct Case {
        const char* what;
        std::function<void(World&, GameObject&)> end;
        bool reactivate;  // then check that activation does not bring it back
    };
    // The object sits under a parent so that both direct and inherited endings are covered. The
    // component case needs components()[0] to be the Recorder, since that is what started the
    // routine.
    const Case cases[] = {
        {"the object is deactivated", [](World&, GameObject& o) { o.SetActive(false); }, true},
        {"its parent is deactivated",
         [](World&, GameObject& o) { o.transform().parent()->gameObject().SetActive(false); }, true},
        {"the object is destroyed", [](World& w, GameObject& o) { w.Destroy(&o); }, false},
        {"its parent is destroyed",
         [](World& w, GameObject& o) { w.Destroy(&o.transform().parent()->gameObject()); }, false},
        {"its component is destroyed", [](World& w, GameObject& o) { w.Destroy(o.components()[0].get()); },
         false},
    };
    for (const Case& c : cases) {
        World world;
        GameObject* parent = world.CreateObject("P");
        GameObject* o = world.CreateObject("O", &parent->transform());
        Recorder* r = o->AddComponent<Recorder>(nullptr, "R");
        int n = 0;
        r->StartRoutine(CountFrames(n));
        for (int i = 0; i < 3; ++i) world.Frame(kFrame);
        // One count at the start and one in each of three frames.
        EXPECT_EQ(n, 4) << c.what;
        c.end(world, *o);
        world.Frame(kFrame);
        // The baseline is taken one frame after the ending, so a last count in that frame is
        // allowed: n may be 4 or 5 here, but must not move again.
        const int after = n;
        EXPECT_LE(after, 5) << c.what << ": at most the rest of the frame in which it was destroyed";
        for (int i = 0; i < 3; ++i) world.Frame(kFrame);
        EXPECT_EQ(n, after) << c.what << ": never resumes again";
        EXPECT_EQ(world.routines().Count(), 0u) << c.what;
        // Both objects are switched on, whichever of them the case switched off, so the object is
        // active again throughout its hierarchy.
        if (c.reactivate) {
            parent->SetActive(true);
            o->SetActive(true);
            world.Frame(kFrame);
            EXPECT_EQ(n, after) << c.what << ": activation does not restart it";
        }
    }
}

// The ending comes from within the running body, so the scheduler may not destroy the coroutine
// under it: "after" must still be logged, and only the next wait is final.
TEST(Routine, EndsWhenItDeactivatesOrDestroysItsOwnObjectMidBody) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> midway;
    };
    const Case cases[] = {
        {"deactivates its object", [](GameObject& o) { o.SetActive(false); }},
        {"deactivates its parent",
         [](GameObject& o) { o.transform().parent()->gameObject().SetActive(false); }},
        {"destroys its object", [](GameObject& o) { o.world()->Destroy(&o); }},
        {"stops all its component's routines", [](GameObject& o) { o.components()[0]->StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        // Declared before the world and therefore destroyed after it, since the routine holds a
        // reference to the log.
        Log log;
        World world;
        GameObject* o = world.CreateObject("O", &world.CreateObject("P")->transform());
        o->AddComponent<Recorder>(nullptr, "R")->StartRoutine(Steps(log, *o, c.midway));
        // Frame 1 runs the midway action and frame 2 would log "never"; the other two leave room
        // for a late resumption.
        for (int i = 0; i < 4; ++i) world.Frame(kFrame);
        EXPECT_EQ(log, (Log{"begin", "before", "after"})) << c.what;
        EXPECT_EQ(world.routines().Count(), 0u) << c.what;
    }
}

// Ends its own routine while StartRoutine is still running it, before the caller has an id.
Routine DeactivateFirst(Log& log, GameObject& self) {
    self.SetActive(false);
    log.push_back("deactivated");
    co_await rb::WaitNextFrame{};
    log.push_back("never");
}

TEST(Routine, EndsWhenItDeactivatesItsObjectBeforeItsFirstWait) {
    Log log;
    World world;
    GameObject* o = world.CreateObject("O");
    Recorder* r = o->AddComponent<Recorder>(nullptr, "R");
    // The body reached a wait, yet the id is 0: the routine was already over when the call
    // returned.
    EXPECT_EQ(r->StartRoutine(DeactivateFirst(log, *o)), 0u);
    for (int i = 0; i < 3; ++i) world.Frame(kFrame);
    EXPECT_EQ(log, (Log{"deactivated"}));
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST(Routine, DoesNotStartOnAnInactiveObject) {
    World world;
    GameObject* o = world.CreateObject("O");
    Recorder* r = o->AddComponent<Recorder>(nullptr, "R");
    o->SetActive(false);
    int n = 0;
    EXPECT_EQ(r->StartRoutine(CountFrames(n)), 0u);
    // Not even the part before the first wait ran. Calling a routine function only creates it;
    // StartRoutine is what runs the body.
    EXPECT_EQ(n, 0);
}

TEST(Routine, StopRoutineEndsOnlyThatOne) {
    World world;
    Recorder* r = world.CreateObject("O")->AddComponent<Recorder>(nullptr, "R");
    int a = 0, b = 0;
    const rb::RoutineId ida = r->StartRoutine(CountFrames(a));
    r->StartRoutine(CountFrames(b));
    world.Frame(kFrame);
    r->StopRoutine(ida);
    for (int i = 0; i < 3; ++i) world.Frame(kFrame);
    // The stopped routine counted at its start and in frame 1; the other one went on through all
    // four frames and reached 5.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
}

// Starting many routines from inside a running one grows the scheduler's table under its feet.
Routine Spawner(rb::Component& owner, int& spawned, int& ticks) {
    // Waits first so that the spawning happens during the scheduler's own pass, not inside the
    // StartRoutine call of the test.
    co_await rb::WaitNextFrame{};
    for (int i = 0; i < 200; ++i) {
        ++spawned;
        owner.StartRoutine(CountFrames(ticks));
    }
    // Suspends once more after the table has grown, so the spawner's own entry must still be found
    // and resumed in the next frame.
    co_await rb::WaitNextFrame{};
}

TEST(Routine, RoutinesStartedFromARoutineRunAndAreKept) {
    World world;
    Recorder* r = world.CreateObject("O")->AddComponent<Recorder>(nullptr, "R");
    int spawned = 0, ticks = 0;
    r->StartRoutine(Spawner(*r, spawned, ticks));
    world.Frame(kFrame);
    EXPECT_EQ(spawned, 200);
    // A count above 200 would mean that the pass also resumed routines added while it was running.
    EXPECT_EQ(ticks, 200) << "each ran up to its first wait, and no further in that pass";
    world.Frame(kFrame);
    EXPECT_EQ(ticks, 400);
    // The spawner finished in the second frame, which leaves the 200 it started.
    EXPECT_EQ(world.routines().Count(), 200u);
}

// A condition with a side effect on its own object must not pull the table from under the pass.
TEST(Routine, AConditionThatDeactivatesItsObjectEndsItsRoutines) {
    World world;
    GameObject* o = world.CreateObject("O");
    Recorder* r = o->AddComponent<Recorder>(nullptr, "R");
    int others = 0;
    bool resumed = false;
    auto waiter = [](GameObject& self, bool& flag) -> Routine {
        // The call counter lives in the condition itself, hence mutable. The first test fails so
        // that the object is switched off in frame 2, by a condition that then reports true.
        co_await rb::WaitUntil{[&self, calls = 0]() mutable {
            if (++calls == 1) return false;  // the first frame's test
            self.SetActive(false);
            return true;
        }};
        flag = true;
    };
    // Routines of the same object are started before and after the waiter, with another object's
    // in between, so the entries that end lie on both sides of the one being tested.
    r->StartRoutine(CountFrames(others));
    Recorder* r2 = world.CreateObject("Q")->AddComponent<Recorder>(nullptr, "Q");
    int keep = 0;
    r2->StartRoutine(CountFrames(keep));
    r->StartRoutine(waiter(*o, resumed));
    r->StartRoutine(CountFrames(others));
    for (int i = 0; i < 3; ++i) world.Frame(kFrame);
    // Two counts at the start and two in frame 1 make 4; in frame 2 at most the one ahead of the
    // waiter adds a fifth.
    EXPECT_LE(others, 5) << "the condition deactivates the object in frame 2";
    EXPECT_EQ(keep, 4) << "another object's routine keeps going";
    EXPECT_EQ(world.routines().Count(), 1u);
    EXPECT_FALSE(resumed) << "its object went inactive before it could resume";
}

}  // namespace
