// The lifecycle the world promises: wake order at load, Start before the first tick, activation,
// deferred destruction, weak references, scene loads and the objects that survive them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "tests/engine/CoreTestKit.h"

namespace {

using rb::GameObject;
using rb::Ref;
using rb::StagedObjects;
using rb::World;
using rbtest::CodeScenes;
using rbtest::Hook;
using rbtest::Log;
using rbtest::Recorder;
using rbtest::Stage;

constexpr double kStep = 0.02;  // one frame = exactly one physics tick

TEST(CoreLifecycle, LoadWakesActiveObjectsInHierarchyOrderAndStartsThemBeforeTheFirstTick) {
    Log log;
    CodeScenes scenes;
    // The scene holds one case of each kind: a live parent with a live child (A, B), an inactive
    // object with a child that is active itself (C, CChild), and a live object with one disabled
    // and one enabled component (D).
    scenes.Add("Level", [&](StagedObjects& s) {
        GameObject* a = Stage(s, "A");
        a->AddComponent<Recorder>(&log, "A1", true);
        a->AddComponent<Recorder>(&log, "A2");
        Stage(s, "B", a)->AddComponent<Recorder>(&log, "B1");
        GameObject* c = Stage(s, "C");
        // Switched off while still staged, so neither C1 nor the child's CC1 may appear in the
        // log: the child is held back by its parent's state.
        c->SetActive(false);
        c->AddComponent<Recorder>(&log, "C1");
        Stage(s, "CChild", c)->AddComponent<Recorder>(&log, "CC1");
        GameObject* d = Stage(s, "D");
        d->AddComponent<Recorder>(&log, "D1")->SetEnabled(false);
        d->AddComponent<Recorder>(&log, "D2", true);
    });
    World world;
    world.SetSceneSource(&scenes);
    world.SubscribeSceneLoaded([&](int i) { log.push_back("loaded " + std::to_string(i)); });

    ASSERT_TRUE(world.LoadScene(0));
    EXPECT_TRUE(log.empty()) << "a load waits for the next frame";
    world.Frame(kStep);
    // Awake and OnEnable run as a pair for each component, parents before children, and the loaded
    // notice comes once all of them are awake. The Starts follow as a group, and after them each
    // per-frame hook runs across all objects before the next hook begins. A2 and B1 take part in
    // the Starts but were not set to log per-frame hooks.
    EXPECT_EQ(
        log, (Log{"A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "B1.Awake", "B1.OnEnable", "D2.Awake",
                  "D2.OnEnable", "loaded 0", "A1.Start", "A2.Start", "B1.Start", "D2.Start", "A1.FixedUpdate",
                  "D2.FixedUpdate", "A1.Update", "D2.Update", "A1.LateUpdate", "D2.LateUpdate"}));
}

TEST(CoreLifecycle, ActivationAndEnablingCallTheHooksOnceEach) {
    Log log;
    World world;
    GameObject* parent = world.CreateObject("P");
    // Switched off before anything is added, so P1 and, through the parent, K1 have not had their
    // Awake when the steps begin.
    parent->SetActive(false);
    Recorder* p1 = parent->AddComponent<Recorder>(&log, "P1");
    GameObject* kid = world.CreateObject("K", &parent->transform());
    kid->AddComponent<Recorder>(&log, "K1");
    // Filled in by one of the steps below; the lambda captures it by reference.
    Recorder* later = nullptr;
    GameObject* sleeper = world.CreateObject("S");
    sleeper->SetActive(false);
    Recorder* z1 = sleeper->AddComponent<Recorder>(&log, "Z1");
    z1->SetEnabled(false);

    struct Step {
        const char* what;
        std::function<void()> act;
        Log expected;
    };
    // The steps build on each other and their order matters: each starts from the state the one
    // before left. For example, the child is switched off while the parent is off, which is why
    // re-activating the parent logs P1.OnEnable and nothing for K1.
    const Step steps[] = {
        {"nothing wakes under an inactive parent", [] {}, {}},
        {"activate the parent",
         [&] { parent->SetActive(true); },
         {"P1.Awake", "P1.OnEnable", "K1.Awake", "K1.OnEnable"}},
        {"the first frame", [&] { world.Frame(kStep); }, {"P1.Start", "K1.Start"}},
        {"deactivate the parent", [&] { parent->SetActive(false); }, {"P1.OnDisable", "K1.OnDisable"}},
        {"deactivate the child under the inactive parent", [&] { kid->SetActive(false); }, {}},
        {"re-activate the parent: OnEnable only, the child stays off",
         [&] { parent->SetActive(true); },
         {"P1.OnEnable"}},
        {"re-activate the child", [&] { kid->SetActive(true); }, {"K1.OnEnable"}},
        {"disable a component", [&] { p1->SetEnabled(false); }, {"P1.OnDisable"}},
        {"enable it again", [&] { p1->SetEnabled(true); }, {"P1.OnEnable"}},
        {"a frame: Start never runs twice", [&] { world.Frame(kStep); }, {}},
        {"a component added to a live object wakes at once",
         [&] { later = kid->AddComponent<Recorder>(&log, "L1"); },
         {"L1.Awake", "L1.OnEnable"}},
        {"and starts in the next frame", [&] { world.Frame(kStep); }, {"L1.Start"}},
        {"a disabled component stays asleep when its object activates",
         [&] { sleeper->SetActive(true); },
         {}},
        {"and wakes when first enabled", [&] { z1->SetEnabled(true); }, {"Z1.Awake", "Z1.OnEnable"}},
    };
    for (const Step& s : steps) {
        log.clear();
        s.act();
        EXPECT_EQ(log, s.expected) << s.what;
    }
    // Shows that the step which adds L1 ran and got a component back.
    ASSERT_NE(later, nullptr);
}

// Whether an object counts as active follows every change above it: its own flag, an ancestor's
// several levels up, and a move under another parent (which, unlike deactivation, keeps its
// components live but skips their per-frame hooks while the new parent is inactive).
TEST(CoreLifecycle, ActiveInHierarchyFollowsAncestorsAndMovesAndGatesThePerFrameHooks) {
    Log log;
    World world;
    GameObject* top = world.CreateObject("Top");
    GameObject* mid = world.CreateObject("Mid", &top->transform());
    GameObject* low = world.CreateObject("Low", &mid->transform());
    low->AddComponent<Recorder>(&log, "L", true);
    GameObject* off = world.CreateObject("Off");
    off->SetActive(false);
    GameObject* elsewhere = world.CreateObject("Elsewhere");
    // Gets Awake, OnEnable and Start out of the way, so the steps see only what their own action
    // and the frame after it cause.
    world.Frame(kStep);

    struct Step {
        const char* what;
        std::function<void()> act;
        bool lowActive;
        Log expected;  // of the action and one frame after it
    };
    const Log plays{"L.FixedUpdate", "L.Update", "L.LateUpdate"};
    // Cumulative as well. The two moves show how reparenting differs from deactivation: under Off,
    // L gets no OnDisable and simply falls silent, and on leaving it gets no OnEnable but goes
    // straight back to the three per-frame hooks. When Elsewhere is switched off, OnDisable does
    // arrive, since L was still enabled.
    const Step steps[] = {
        {"as built", [] {}, true, plays},
        {"the top goes off: two levels down too", [&] { top->SetActive(false); }, false, {"L.OnDisable"}},
        {"the middle goes off under it: nothing more", [&] { mid->SetActive(false); }, false, {}},
        {"the top comes back, the middle is still off", [&] { top->SetActive(true); }, false, {}},
        {"the middle comes back",
         [&] { mid->SetActive(true); },
         true,
         {"L.OnEnable", "L.FixedUpdate", "L.Update", "L.LateUpdate"}},
        {"moved under an inactive object: live, but not played",
         [&] { mid->transform().SetParent(&off->transform(), false); },
         false,
         {}},
        {"moved again, under an active one",
         [&] { mid->transform().SetParent(&elsewhere->transform(), false); }, true, plays},
        {"the moved tree's new ancestor goes off",
         [&] { elsewhere->SetActive(false); },
         false,
         {"L.OnDisable"}},
    };
    for (const Step& s : steps) {
        log.clear();
        s.act();
        EXPECT_EQ(low->activeInHierarchy(), s.lowActive) << s.what;
        // The same expectation serves for Mid, because Low's own flag stays on throughout: Low is
        // active exactly when Mid is.
        EXPECT_EQ(mid->activeInHierarchy(), s.lowActive) << s.what;
        // The frame comes after the checks on the flag, which must already be right as soon as the
        // action returns. Its hooks go into the same log as those of the action.
        world.Frame(kStep);
        EXPECT_EQ(log, s.expected) << s.what;
    }
}

TEST(CoreLifecycle, DestructionWaitsForTheEndOfTheFrameAndReferencesThenReadAbsent) {
    Log log;
    World world;
    struct RenderMark : rb::WorldSystem {
        Log* log;
        explicit RenderMark(Log* l) : log(l) {}
        void Render(World&) override { log->push_back("render"); }
    };
    world.AddSystem(std::make_unique<RenderMark>(&log));

    GameObject* target = world.CreateObject("Target");
    Recorder* t1 = target->AddComponent<Recorder>(&log, "T1");
    GameObject* kid = world.CreateObject("Kid", &target->transform());
    kid->AddComponent<Recorder>(&log, "K1");
    // One reference each to the destroyed object, to its child and to its component, since all
    // three must turn absent although only the object itself is passed to Destroy.
    const Ref<GameObject> targetRef = target;
    const Ref<GameObject> kidRef = kid;
    const Ref<Recorder> t1Ref = t1;

    GameObject* killer = world.CreateObject("Killer");
    killer->AddComponent<Recorder>(&log, "X", true)
        ->When(Hook::Update,
               [&](Recorder& r) {
                   // The frame count reads 1 during the first frame, so this acts in the second
                   // one, the frame that is logged.
                   if (r.world().time().frameCount() != 2) return;
                   r.world().Destroy(targetRef.Get());
                   r.world().Destroy(targetRef.Get());  // twice is harmless
               })
        .When(Hook::LateUpdate, [&](Recorder& r) {
            // LateUpdate comes after the Update that asked for the destruction, so this entry
            // proves that the references still read as present later in the same frame.
            if (r.world().time().frameCount() == 2 && targetRef && kidRef && t1Ref)
                r.log().push_back("still there");
        });
    world.Frame(kStep);
    // Taken after the first frame, when everything the test sets up exists and nothing has been
    // destroyed yet.
    const auto liveBefore = rb::Object::LiveCount();

    log.clear();
    world.Frame(kStep);
    // The removal starts after rendering and goes over the tree twice: OnDisable for the parent
    // and its child, then OnDestroy for both. No component is destroyed while another in its tree
    // is still enabled.
    EXPECT_EQ(log, (Log{"X.FixedUpdate", "X.Update", "X.LateUpdate", "still there", "render", "T1.OnDisable",
                        "K1.OnDisable", "T1.OnDestroy", "K1.OnDestroy"}));
    EXPECT_FALSE(targetRef);
    EXPECT_FALSE(kidRef);
    EXPECT_FALSE(t1Ref);
    EXPECT_EQ(world.Find("Target"), nullptr);
    EXPECT_EQ(rb::Object::LiveCount(), liveBefore - 4);  // two objects, two components

    // Freed slots are reused with a new generation: old references stay absent.
    for (int i = 0; i < 8; ++i) world.CreateObject("New")->AddComponent<Recorder>(nullptr, "N");
    EXPECT_FALSE(targetRef);
    EXPECT_FALSE(t1Ref);
    EXPECT_EQ(targetRef.Get(), nullptr);
}

// Once destroyed, an object (or a component) gets no more per-frame hooks, though it lives until
// the end of the frame: those after the killer in the walk get no Update, and none a LateUpdate.
TEST(CoreLifecycle, ADestroyedObjectGetsNoPerFrameHookForTheRestOfItsFrame) {
    // Four runs: the killer acts in FixedUpdate or in Update, and destroys either whole objects or
    // just their recorders.
    for (const Hook when : {Hook::FixedUpdate, Hook::Update}) {
        for (const bool component : {false, true}) {
            Log log;
            World world;
            // Creation order is the order of the walk. Before has had its hook by the time the
            // killer acts, while After and Kid are still to come in the same pass.
            GameObject* before = world.CreateObject("Before");
            before->AddComponent<Recorder>(&log, "B", true);
            GameObject* killer = world.CreateObject("Killer");
            GameObject* after = world.CreateObject("After");
            Recorder* a = after->AddComponent<Recorder>(&log, "A", true);
            GameObject* kid = world.CreateObject("Kid", &after->transform());
            kid->AddComponent<Recorder>(&log, "K", true);
            // Made with a null log, so the killer's own hooks stay out of the expected lists.
            killer->AddComponent<Recorder>(nullptr, "X")->When(when, [&](Recorder& r) {
                if (r.world().time().frameCount() != 2) return;
                if (component) {
                    // Only the two recorders go. After itself stays active, so the one on its
                    // child plays on.
                    r.world().Destroy(before->GetComponent<Recorder>());
                    r.world().Destroy(a);
                } else {
                    r.world().Destroy(before);
                    // Takes the child along, so K must fall silent together with A.
                    r.world().Destroy(after);
                }
            });
            world.Frame(kStep);
            log.clear();
            world.Frame(kStep);
            const std::string label =
                std::string(rbtest::HookName(when)) + (component ? " (components)" : "");
            if (when == Hook::FixedUpdate) {
                // B ran its FixedUpdate before the killer acted, and A is skipped in that same
                // pass. K goes on through all three hooks when just the components die, and logs
                // none of them when its parent does. At the end of the frame the requests are
                // finished one by one in the order they were made, B completely before A; within
                // After's tree both OnDisable calls come before the first OnDestroy.
                const Log expected =
                    component ? Log{"B.FixedUpdate", "K.FixedUpdate", "K.Update",    "K.LateUpdate",
                                    "B.OnDisable",   "B.OnDestroy",   "A.OnDisable", "A.OnDestroy"}
                              : Log{"B.FixedUpdate", "B.OnDisable", "B.OnDestroy", "A.OnDisable",
                                    "K.OnDisable",   "A.OnDestroy", "K.OnDestroy"};
                EXPECT_EQ(log, expected) << label;
            } else {
                // Here the physics tick is over before the killer acts, so all three FixedUpdate
                // entries are present. In the Update pass B has had its turn and A has not, and no
                // destroyed component reaches LateUpdate.
                const Log expected =
                    component
                        ? Log{"B.FixedUpdate", "A.FixedUpdate", "K.FixedUpdate", "B.Update",    "K.Update",
                              "K.LateUpdate",  "B.OnDisable",   "B.OnDestroy",   "A.OnDisable", "A.OnDestroy"}
                        : Log{"B.FixedUpdate", "A.FixedUpdate", "K.FixedUpdate", "B.Update",
                              "B.OnDisable",   "B.OnDestroy",   "A.OnDisable",   "K.OnDisable",
                              "A.OnDestroy",   "K.OnDestroy"};
                EXPECT_EQ(log, expected) << label;
            }
        }
    }
}

TEST(CoreLifecycle, DestroyingAComponentKeepsItsObject) {
    Log log;
    World world;
    GameObject* o = world.CreateObject("O");
    Recorder* a = o->AddComponent<Recorder>(&log, "A");
    o->AddComponent<Recorder>(&log, "B");
    const Ref<Recorder> aRef = a;
    world.Frame(kStep);
    log.clear();

    // Asked for between two frames, so the removal happens at the end of the frame that follows.
    world.Destroy(a);
    EXPECT_TRUE(aRef) << "still there until the end of the frame";
    world.Frame(kStep);
    EXPECT_EQ(log, (Log{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(aRef);
    ASSERT_EQ(o->components().size(), 1u);
    // The cast holds because this object was given nothing but recorders. The one left in the list
    // must be B, which shows that the right entry was taken out.
    EXPECT_EQ(static_cast<Recorder*>(o->components()[0].get())->label(), "B");
}

// Scene "One": its object asks for scene 1 in the second frame's Update.
void AddSceneAskingForTheNext(CodeScenes& scenes, Log& log) {
    // The request names scene 1, the one added second, so this must be the first scene added and
    // the caller has to add its target straight after. The hook keeps a reference to the log,
    // which must therefore outlive the scene.
    scenes.Add("One", [&log](StagedObjects& s) {
        Stage(s, "O")->AddComponent<Recorder>(&log, "O1")->When(Hook::Update, [](Recorder& r) {
            if (r.world().time().frameCount() == 2) r.world().LoadScene(1);
        });
    });
}

// Scene 0 loaded and its first frame played; loads are logged from then on.
void PlayFirstFrame(World& world, CodeScenes& scenes, Log& log) {
    // The world is given just the address, so the scene list has to stay alive for as long as
    // frames may load from it.
    world.SetSceneSource(&scenes);
    world.SubscribeSceneLoaded([&log](int i) { log.push_back("loaded " + std::to_string(i)); });
    world.LoadScene(0);
    world.Frame(kStep);
    // On return the frame count is 1, so the caller's next frame is number 2, the one in which
    // scene "One" asks for its successor. Clearing here drops the entries of the first load.
    log.clear();
}

TEST(CoreLifecycle, ASceneLoadAskedForInAFrameHappensAtTheStartOfTheNext) {
    Log log;
    CodeScenes scenes;
    AddSceneAskingForTheNext(scenes, log);
    scenes.Add("Two", [&](StagedObjects& s) { Stage(s, "W")->AddComponent<Recorder>(&log, "W1"); });
    World world;
    PlayFirstFrame(world, scenes, log);

    world.Frame(kStep);
    EXPECT_TRUE(log.empty()) << "nothing happens in the frame that asks";
    EXPECT_TRUE(world.loadPending());
    world.Frame(kStep);
    // The old scene is taken down completely before the first object of the new one wakes, and the
    // new scene has its Start in the same frame.
    EXPECT_EQ(log, (Log{"O1.OnDisable", "O1.OnDestroy", "W1.Awake", "W1.OnEnable", "loaded 1", "W1.Start"}));
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_EQ(world.activeSceneName(), "Two");

    // Two scenes were added, so 0 and 1 are the valid indices. A refused request must leave
    // nothing pending behind it.
    EXPECT_FALSE(world.LoadScene(2)) << "outside the build";
    EXPECT_FALSE(world.LoadScene(-1));
    EXPECT_FALSE(world.loadPending());
}

// A scene asked for during a frame is built at that frame's end, not yet live (no hook runs, the
// old scene plays on), so the next frame only swaps; a request made after that (another scene, or
// the same one after its content changed) drops the early build and builds what it asks for.
TEST(CoreLifecycle, ASceneAskedForInAFrameIsBuiltAtItsEndAndALaterRequestDropsThatBuild) {
    // atEnd is the log of the frame that makes the request, next the log of the frame after it,
    // without the entries of anything called in between.
    struct Case {
        const char* what;
        int between;  // asked for between the frames; -1: nothing
        Log atEnd, next;
    };
    const Case cases[] = {
        {"one request",
         -1,
         {"build Two at frame 2"},
         {"O1.OnDisable", "O1.OnDestroy", "W1.Awake", "W1.OnEnable", "loaded 1", "W1.Start"}},
        {"another scene asked for after",
         2,
         {"build Two at frame 2"},
         {"build Three at frame 3", "O1.OnDisable", "O1.OnDestroy", "T1.Awake", "T1.OnEnable", "loaded 2",
          "T1.Start"}},
        {"the same scene asked for again",
         1,
         {"build Two at frame 2"},
         {"build Two at frame 3", "O1.OnDisable", "O1.OnDestroy", "W1.Awake", "W1.OnEnable", "loaded 1",
          "W1.Start"}},
    };
    for (const Case& c : cases) {
        Log log;
        World world;
        // Called from inside the scene builders, so the log shows when a scene is built, apart
        // from when it goes live. Frame 2 means the early build at the end of the asking frame;
        // frame 3 means a build at the start of the next, whose count has already gone up by then.
        auto built = [&](const char* name) {
            log.push_back(std::string("build ") + name + " at frame " +
                          std::to_string(world.time().frameCount()));
        };
        CodeScenes scenes;
        AddSceneAskingForTheNext(scenes, log);
        scenes.Add("Two", [&](StagedObjects& s) {
            built("Two");
            Stage(s, "W")->AddComponent<Recorder>(&log, "W1");
        });
        scenes.Add("Three", [&](StagedObjects& s) {
            built("Three");
            Stage(s, "T")->AddComponent<Recorder>(&log, "T1");
        });
        PlayFirstFrame(world, scenes, log);

        world.Frame(kStep);
        // Holds the build entry alone: no Awake for the new objects and no OnDisable for the old
        // ones.
        EXPECT_EQ(log, c.atEnd) << c.what;
        EXPECT_EQ(world.activeSceneIndex(), 0) << c.what;
        // Asked for after the early build is finished, which is what makes that build stale. The
        // row with -1 skips this and lets the next frame use the build as it is.
        if (c.between >= 0) world.LoadScene(c.between);
        log.clear();
        world.Frame(kStep);
        EXPECT_EQ(log, c.next) << c.what;
        // Without a second request the scene asked for in Update wins, which is scene 1.
        EXPECT_EQ(world.activeSceneIndex(), c.between >= 0 ? c.between : 1) << c.what;
    }
}

// The keep-alive pattern: the first manager survives every load with its children; a later copy
// destroys itself in Awake and its children never wake.
TEST(CoreLifecycle, ASurvivingObjectKeepsItsChildrenAndALaterDuplicateDiesInAwake) {
    Log log;
    // A weak reference, so the check in Awake asks whether the first manager is still alive, not
    // just whether there has been one.
    Ref<Recorder> instance;
    // Counts how often the scene is built and labels the recorders by it, so the log tells the
    // first copy (Manager1) from the second (Manager2).
    int made = 0;
    CodeScenes scenes;
    scenes.Add("Boot", [&](StagedObjects& s) {
        const std::string n = std::to_string(++made);
        GameObject* manager = Stage(s, "Manager");
        manager->AddComponent<Recorder>(&log, "Manager" + n)->When(Hook::Awake, [&](Recorder& r) {
            // On the second load the first manager is still alive, so the copy destroys its own
            // object and returns. Going on would point instance at an object about to die.
            if (instance) {
                r.world().Destroy(&r.gameObject());
                return;
            }
            instance = &r;
            r.world().DontDestroyOnLoad(&r.gameObject());
        });
        // The child asks for nothing itself; it survives the loads because its parent does.
        Stage(s, "Screen", manager)->AddComponent<Recorder>(&log, "Screen" + n);
        Stage(s, "Floor")->AddComponent<Recorder>(&log, "Floor" + n);
    });
    scenes.Add("Other", [&](StagedObjects& s) { Stage(s, "Other")->AddComponent<Recorder>(&log, "Other"); });
    World world;
    world.SetSceneSource(&scenes);
    world.LoadScene(0);
    world.Frame(kStep);
    ASSERT_TRUE(instance);
    const Ref<GameObject> screen = &instance->gameObject().transform().Find("Screen")->gameObject();

    log.clear();
    world.LoadScene(1);
    world.Frame(kStep);
    // Floor1 goes with its scene. Manager1 and Screen1 have no entry at all: surviving a load
    // neither disables them nor wakes them again.
    EXPECT_EQ(log,
              (Log{"Floor1.OnDisable", "Floor1.OnDestroy", "Other.Awake", "Other.OnEnable", "Other.Start"}));
    EXPECT_TRUE(instance);
    EXPECT_TRUE(screen);

    log.clear();
    world.LoadScene(0);
    world.Frame(kStep);
    // The copy gets its Awake but no OnEnable, and it is removed at the end of the frame, after
    // the Starts. Screen2 has no entry: it never woke, so it gets neither OnDisable nor OnDestroy.
    // Floor2, which is unrelated to the manager, comes up normally.
    EXPECT_EQ(log, (Log{"Other.OnDisable", "Other.OnDestroy", "Manager2.Awake", "Floor2.Awake",
                        "Floor2.OnEnable", "Floor2.Start", "Manager2.OnDestroy"}));
    EXPECT_EQ(instance->label(), "Manager1");
    EXPECT_TRUE(screen);
    int managers = 0, screens = 0;
    // Both copies carry the same object names, so a duplicate or its child left behind in the
    // world would raise a count to 2.
    for (const auto& o : world.objects()) {
        managers += o->name == "Manager";
        screens += o->name == "Screen";
    }
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(screens, 1);
}

}  // namespace
