// The effects kit: fracture and blast, the ragdoll switch, and animation triggers.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/fx/Animator.h"
#include "engine/fx/Blast.h"
#include "engine/fx/Fracture.h"
#include "engine/fx/Ragdoll.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rb {
namespace {

// Each test gets its own world with physics installed and a listener that copies the world's trace
// events into events in the order they arrive. A test builds objects, calls Frames to let time
// pass, then reads component state directly or searches events. Several checks are made with no
// frame in between, which shows that a call acts at once and not on the next step.
class FxTest : public ::testing::Test {
  protected:
    FxTest() {
        InstallPhysics(world);
        world.trace().SetListener([this](const nlohmann::json& e) { events.push_back(e); });
    }
    // Steps of a sixtieth of a second, so Frames(6) is 0.1 s and Frames(30) is 0.5 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60);
    }
    // The position is relative to the parent: a child at (-1, 0, 0) under the wall at (0, 5, 0)
    // stands at (-1, 5, 0) in the world.
    GameObject* Child(GameObject* parent, const char* name, Vector3 local) {
        GameObject* o = world.CreateObject(name, &parent->transform());
        o->transform().SetLocalPosition(local);
        return o;
    }
    World world;
    std::vector<nlohmann::json> events;
};

TEST_F(FxTest, FracturePreparesLooseFragmentsAndTheBlastThrowsThemAway) {
    GameObject* wall = world.CreateObject("FragmentedMesh");
    wall->transform().SetPosition({0, 5, 0});
    auto* fracture = wall->AddComponent<Fracture>();
    GameObject* left = Child(wall, "L", {-1, 0, 0});
    GameObject* right = Child(wall, "R", {1, 0, 0});
    right->AddComponent<Rigidbody>()->SetKinematic(true);  // one authored kinematic: it is freed
    GameObject* far = world.CreateObject("Far");
    far->transform().SetPosition({40, 5, 0});
    far->AddComponent<BoxCollider>();
    // Without gravity nothing but the blast could move this body, so its velocity can be compared
    // with exact zero at the end.
    far->AddComponent<Rigidbody>()->SetUseGravity(false);

    fracture->Prepare();
    fracture->Prepare();  // once
    for (GameObject* f : {left, right}) {
        ASSERT_NE(f->GetComponent<Rigidbody>(), nullptr);
        EXPECT_FALSE(f->GetComponent<Rigidbody>()->isKinematic());
        // No fragment was given a collider above, so the one found comes from Prepare, and the
        // second call must not have added another.
        EXPECT_EQ(f->GetComponents<Collider>().size(), 1u);
    }

    GameObject* bomb = world.CreateObject("Bomb");
    bomb->transform().SetPosition({0, 5, 0});
    auto* blast = bomb->AddComponent<Blast>();
    blast->radius = 4;
    blast->force = 10;
    blast->upwards = 0;
    // The 0.25 s delay is 15 frames. The first check comes after 6 frames (0.1 s) and the second
    // after 18 (0.3 s), on either side of the explosion.
    blast->Detonate(0.25f);
    Frames(6);
    EXPECT_EQ(blast->lastHitCount(), 0);  // not yet
    Frames(12);
    // The two fragments start 1 unit from the bomb, inside the radius of 4; the far body is 40
    // units away and must not be counted.
    EXPECT_EQ(blast->lastHitCount(), 2);
    EXPECT_LT(left->GetComponent<Rigidbody>()->velocity().x, -4.0f);
    EXPECT_GT(right->GetComponent<Rigidbody>()->velocity().x, 4.0f);
    EXPECT_EQ(far->GetComponent<Rigidbody>()->velocity(), Vector3(0, 0, 0));
}

TEST_F(FxTest, FragmentsLeaveTheSimulationAndShrinkAwayAfterTheirLife) {
    const struct {
        float life, fade;
        float at;      // seconds after the break
        float scale;   // of each fragment then
        bool inWorld;  // its collider still found by physics
        bool shown;    // its object still active
    } cases[] = {
        {1.0f, 0.5f, 0.9f, 1.0f, true, true},    // within its life: untouched
        {1.0f, 0.5f, 1.25f, 0.5f, false, true},  // half way through the fade, out of play
        {1.0f, 0.5f, 1.6f, 1.0f, false, false},  // gone: inactive, its own scale back
        {1.0f, 0.0f, 1.1f, 1.0f, false, false},  // no fade: gone at once
        {0.0f, 0.5f, 30.0f, 1.0f, true, true},   // a life of 0 keeps them
    };
    for (const auto& c : cases) {
        World w;
        PhysicsWorld& physics = *InstallPhysics(w);
        physics.SetGravity({});
        GameObject* wall = w.CreateObject("Wall");
        auto* fracture = wall->AddComponent<Fracture>();
        fracture->fragmentLife = c.life;
        fracture->fragmentFade = c.fade;
        GameObject* piece = w.CreateObject("Piece", &wall->transform());
        piece->transform().SetLocalPosition({0, 0, 5});
        w.Frame(1.0 / 60);
        fracture->Prepare();
        const int frames = static_cast<int>(c.at * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) w.Frame(1.0 / 60);
        const std::string what = "life " + std::to_string(c.life) + ", fade " + std::to_string(c.fade) +
                                 ", at " + std::to_string(c.at);
        EXPECT_NEAR(piece->transform().localScale().x, c.scale, 0.05f) << what;
        EXPECT_EQ(piece->activeSelf(), c.shown) << what;
        std::vector<Collider*> found;
        physics.OverlapSphere({0, 0, 5}, 1.0f, LayerMask::Everything(), found);
        EXPECT_EQ(found.size(), c.inWorld ? 1u : 0u) << what;
    }
}

// A column of fragments falls onto the floor: they pass through each other (each lands on the
// floor, none on another), a ball dropped on them still lands on top, and once down they sleep
// well before a plain body would (the library's sleeping time is 2 s; debris counts eight times).
TEST_F(FxTest, FragmentsFallThroughEachOtherAndSettleSoon) {
    GameObject* floor = world.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
    GameObject* wall = world.CreateObject("Wall");
    auto* fracture = wall->AddComponent<Fracture>();
    fracture->fragmentLife = 0;  // kept, to watch them settle
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 4; ++i)
        pieces.push_back(Child(wall, "Piece", {0, 0.5f + 1.5f * static_cast<float>(i), 0}));
    GameObject* ball = world.CreateObject("Ball");
    ball->transform().SetPosition({0, 45, 0});  // lands after the fragments settled
    ball->AddComponent<BoxCollider>();
    auto* ballBody = ball->AddComponent<Rigidbody>();
    Frames(1);
    fracture->Prepare();
    int settled = -1;
    for (int f = 0; f < 240 && settled < 0; ++f) {
        Frames(1);
        bool all = true;
        for (GameObject* p : pieces) all = all && p->GetComponent<Rigidbody>()->IsSleeping();
        if (all) settled = f;
    }
    Frames(240);
    for (GameObject* p : pieces) EXPECT_NEAR(p->transform().position().y, 0.5f, 0.05f) << "on the floor";
    EXPECT_NEAR(ball->transform().position().y, 1.5f, 0.05f) << "on the fragments";
    ASSERT_GE(settled, 0);
    // The top one lands about a second after the break; a plain body would sleep 2 s later.
    EXPECT_LT(settled, 80) << "asleep within a quarter second of the last landing";
    EXPECT_FALSE(ballBody->isDebris());
}

TEST_F(FxTest, RagdollDropsIntoItsPhysicalDeadState) {
    GameObject* chaser = world.CreateObject("Chaser");
    auto* animator = chaser->AddComponent<Animator>();
    GameObject* torso = Child(chaser, "Torso", {0, 1, 0});
    torso->AddComponent<Rigidbody>();
    auto* col = torso->AddComponent<BoxCollider>();
    col->SetEnabled(false);
    auto* ragdoll = chaser->AddComponent<Ragdoll>();
    ragdoll->deathImpulse = {0, 0, 3};
    // No frame has run since the ragdoll was added, so adding it must already take over the bodies
    // below. That is why the torso and its body are built first.
    EXPECT_TRUE(torso->GetComponent<Rigidbody>()->isKinematic());  // alive: animated
    ragdoll->SwitchToDead();
    EXPECT_TRUE(ragdoll->isDead());
    EXPECT_FALSE(torso->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(col->enabled());
    EXPECT_FALSE(animator->enabled());
    // Read straight after the switch, before a physics step can change the speed.
    EXPECT_NEAR(torso->GetComponent<Rigidbody>()->velocity().z, 3, 1e-4f);
    ragdoll->SwitchToDead();  // once
    int traced = 0;
    // The events are const here, and operator[] on const json does not add a missing key, so each
    // traced event must carry "event".
    for (const auto& e : events) traced += e["event"] == "ragdoll" ? 1 : 0;
    EXPECT_EQ(traced, 1);
}

TEST_F(FxTest, AnimatorTriggersMoveChildrenAndAreTraced) {
    GameObject* chaser = world.CreateObject("AI");
    GameObject* legs = Child(chaser, "Legs", {0, 0.5f, 0});
    GameObject* body = Child(chaser, "Body", {0, 1, 0});
    auto* animator = chaser->AddComponent<Animator>();
    // Two clips share "Move", so one trigger drives both children. "Dive" moves Body alone, so
    // starting it must also release Legs.
    animator->clips = {
        {"Move", "Legs", AnimationMotion::Swing, {1, 0, 0}, 30, 0.5f, true},
        {"Move", "Body", AnimationMotion::Bob, {0, 1, 0}, 0.1f, 0.5f, true},
        {"Dive", "Body", AnimationMotion::Lean, {1, 0, 0}, 80, 0.25f, false},
    };
    Frames(1);
    EXPECT_EQ(legs->transform().localRotation(), Quaternion::Identity());  // no trigger yet
    animator->SetTrigger("Move");
    // 8 frames are 0.133 s, or 0.27 of the 0.5 s cycle, close to the peak. The limits of 20 out of
    // 30 degrees and 0.05 out of 0.1 units leave room for the exact phase.
    Frames(8);  // about a quarter cycle
    EXPECT_GT(Quaternion::Angle(legs->transform().localRotation(), Quaternion::Identity()), 20.0f);
    EXPECT_GT(body->transform().localPosition().y, 1.05f);
    // The old pose is undone inside SetTrigger itself: the next two checks run before another
    // frame.
    animator->SetTrigger("Dive");
    EXPECT_EQ(legs->transform().localRotation(), Quaternion::Identity());  // back at rest
    EXPECT_EQ(body->transform().localPosition(), Vector3(0, 1, 0));
    // 0.5 s is twice the length of the Dive clip, which does not loop, so the lean must hold its
    // final 80 degrees.
    Frames(30);
    EXPECT_NEAR(Quaternion::Angle(body->transform().localRotation(), Quaternion::Identity()), 80.0f, 0.5f);
    animator->SetTrigger("Unknown");  // traced, no motion
    Frames(5);
    EXPECT_EQ(body->transform().localRotation(), Quaternion::Identity());
    std::vector<std::string> triggers;
    for (const auto& e : events)
        if (e["event"] == "animation") {
            EXPECT_EQ(e["object"], "AI");
            triggers.push_back(e["trigger"]);
        }
    // One event for each SetTrigger call, in call order, and none from the frames between.
    EXPECT_EQ(triggers, (std::vector<std::string>{"Move", "Dive", "Unknown"}));
}

// A bone destroyed while its animator plays: the animator plays on and never writes through the
// gone bone (objects made afterwards may take its memory; none of them is moved).
TEST_F(FxTest, AnAnimatorPlaysOnAfterItsBoneIsDestroyed) {
    GameObject* chaser = world.CreateObject("AI");
    GameObject* legs = Child(chaser, "Legs", {0, 0.5f, 0});
    GameObject* body = Child(chaser, "Body", {0, 1, 0});
    auto* animator = chaser->AddComponent<Animator>();
    // Legs is used by both triggers, so the bone is lost under a playing clip and is then asked
    // for again by a later one.
    animator->clips = {
        {"Move", "Legs", AnimationMotion::Swing, {1, 0, 0}, 30, 0.5f, true},
        {"Move", "Body", AnimationMotion::Bob, {0, 1, 0}, 0.1f, 0.5f, true},
        {"Dive", "Legs", AnimationMotion::Lean, {1, 0, 0}, 80, 0.25f, false},
    };
    Frames(1);
    animator->SetTrigger("Move");
    Frames(8);
    world.Destroy(legs);
    Frames(2);
    std::vector<GameObject*> later;
    // The position (5, 5, 5) matches no rest or animated position of a bone, so a stray position
    // write into any of these objects would show.
    for (int i = 0; i < 16; ++i) {
        later.push_back(world.CreateObject("Later"));
        later.back()->transform().SetLocalPosition({5, 5, 5});
    }
    animator->SetTrigger("Dive");
    Frames(10);
    animator->SetTrigger("Move");
    Frames(10);
    // 10 frames into the 0.5 s Bob, Body is a third of a cycle in and off its rest height; the
    // reset must bring it back without another frame.
    animator->ResetTrigger();
    for (GameObject* o : later) EXPECT_EQ(o->transform().localPosition(), Vector3(5, 5, 5));
    EXPECT_EQ(body->transform().localPosition(), Vector3(0, 1, 0)) << "the living bone is back at rest";
    EXPECT_EQ(chaser->transform().Find("Legs"), nullptr);
}

}  // namespace
}  // namespace rb
