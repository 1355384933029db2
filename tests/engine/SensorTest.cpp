// Range sensors: detection order, tag queries, detected and lost events, pulses.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/CapsuleCollider.h"
#include "engine/sensors/RangeSensor.h"
#include "tests/engine/PhysicsFixture.h"

namespace rb::testing {
namespace {

// Gives each test a sensor with a range of 3 and a log of its events in the order they were
// raised. Gravity is off so that bodies stay where a test puts them, and distances can be read
// straight from the coordinates.
class SensorTest : public PhysicsFixture {
  protected:
    SensorTest() {
        physics.SetGravity({});
        GameObject* o = world.CreateObject("sensor");
        sensor = o->AddComponent<RangeSensor>();
        sensor->sensorRange = 3.0f;
        // The listeners capture the fixture, which outlives the events because the test body runs
        // while it exists.
        sensor->detectedListener = [this](GameObject& g) { log.push_back("detected " + g.name); };
        sensor->lostDetectionListener = [this](GameObject& g) { log.push_back("lost " + g.name); };
    }

    // Makes a ball of radius 0.5, so its surface is half a unit nearer to the sensor than its
    // centre. The tag is set after the ball exists but before the next Tick, in time for the
    // sensor's tag checks.
    GameObject* Thing(const std::string& name, const std::string& tag, Vector3 at, int layer = 0) {
        GameObject* o = Ball(name, at, 0.5f, 1.0f, layer);
        o->tag = tag;
        return o;
    }

    RangeSensor* sensor = nullptr;
    std::vector<std::string> log;
};

TEST_F(SensorTest, DetectsInOrderAndAnswersByTag) {
    GameObject* first = Thing("first", "BasketBall", {2, 0, 0});
    // A tick between the first ball and the others makes it the earliest detection whatever order
    // the sensor uses within one tick.
    Tick();
    GameObject* second = Thing("second", "AI", {0, 2, 0});
    GameObject* third = Thing("third", "BasketBall", {0, 0, -2});
    // Its nearest point is 9.5 away, far beyond the range of 3, so no event may name it.
    Thing("far", "BasketBall", {10, 0, 0});
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"detected first", "detected second", "detected third"}));
    // The tag query keeps the order of detection and leaves out "second", which was detected
    // between these two.
    EXPECT_EQ(sensor->GetDetectedByTag("BasketBall"), (std::vector<GameObject*>{first, third}));
    EXPECT_EQ(sensor->GetDetectedByTag("AI"), (std::vector<GameObject*>{second}));
    EXPECT_TRUE(sensor->GetDetectedByTag("Obstacle").empty());

    // Leaving the range raises one lost event; coming back puts it last. (A transform written
    // by game code reaches physics at the next step, so the sensor sees it a tick later.)
    first->transform().SetPosition({8, 0, 0});
    Tick(2);
    first->transform().SetPosition({1, 0, 0});
    Tick(2);
    EXPECT_EQ(log.back(), "detected first");
    EXPECT_EQ(log[log.size() - 2], "lost first");
    // Having been lost and found again, "first" now stands behind "third", although it was created
    // earlier.
    EXPECT_EQ(sensor->GetDetectedByTag("BasketBall"), (std::vector<GameObject*>{third, first}));
}

// All three balls are within range. Each of the first two fails exactly one filter, so the single
// event shows that layer and tag must both match.
TEST_F(SensorTest, LayersAndTagFilterNarrowWhatIsSeen) {
    sensor->detectsOnLayers = LayerMask::Layer(8);
    sensor->tagFilter = {"BasketBall"};
    Thing("wrong layer", "BasketBall", {1, 0, 0}, 0);
    Thing("wrong tag", "AI", {0, 1, 0}, 8);
    Thing("seen", "BasketBall", {0, 0, 1}, 8);
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"detected seen"}));
}

TEST_F(SensorTest, ManualSensorChangesOnlyWhenPulsed) {
    sensor->updateMode = SensorUpdateMode::Manual;
    Thing("ball", "BasketBall", {1, 0, 0});
    // Three ticks bring the ball into physics and would be enough for a sensor that updates by
    // itself.
    Tick(3);
    EXPECT_TRUE(log.empty());
    // Detection and its event happen inside the call; no further tick is needed before the log is
    // read.
    sensor->Pulse();
    EXPECT_EQ(log, (std::vector<std::string>{"detected ball"}));
    sensor->Pulse();  // nothing changed: no second event
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SensorTest, EventsCallTheirBindings) {
    // Counts calls from both bindings, so the total goes from 1 on detection to 2 on loss.
    struct Counter : Component {
        int calls = 0;
        void Hit() { ++calls; }
    };
    auto* counter = world.CreateObject("listener")->AddComponent<Counter>();
    sensor->onDetected.target = counter;
    // The call receives its target as a plain Component. The cast holds only while target is a
    // Counter, so the two must be set as a pair.
    sensor->onDetected.m_call = [](Component& c) { static_cast<Counter&>(c).Hit(); };
    sensor->onLostDetection.target = counter;
    sensor->onLostDetection.m_call = [](Component& c) { static_cast<Counter&>(c).Hit(); };
    GameObject* ball = Thing("ball", "BasketBall", {1, 0, 0});
    Tick();
    EXPECT_EQ(counter->calls, 1);
    world.Destroy(ball);
    Tick(2);
    EXPECT_EQ(counter->calls, 2);  // a destroyed object is lost too
    EXPECT_TRUE(sensor->detectedObjects().empty());
}

TEST_F(SensorTest, OwnBodyIsNotDetected) {
    GameObject* chaser = Thing("chaser", "AI", {0, 0, 0});
    // The sensor sits at the centre of its parent's ball and would find that body first if it did
    // not leave it out.
    GameObject* own = world.CreateObject("own sensor", &chaser->transform());
    auto* s = own->AddComponent<RangeSensor>();
    s->sensorRange = 2.0f;
    // At 1.5 the ball is within the range of 2 and clear of the chaser, since the two radii add up
    // to only 1.
    Thing("ball", "BasketBall", {1.5f, 0, 0});
    Tick();
    // Stops the test on a wrong count, because the next line indexes the list.
    ASSERT_EQ(s->detectedObjects().size(), 1u);
    EXPECT_EQ(s->detectedObjects()[0].Get()->name, "ball");
}

// A sensor sees a collider exactly when the collider's shape comes within its range (and the
// contact distance of 0.02 that solid contacts use): probed just inside and just outside the
// range from faces, edges and corners of turned and scaled boxes, spheres, both parts of a
// capsule, and the children of a body's compound.
TEST_F(SensorTest, SeesAColliderWhenItsShapeComesWithinRange) {
    constexpr float kRange = 3.0f;
    const Quaternion turn = Quaternion::Euler(0, 30, 0);
    struct Case {
        // Each case gives a shape, a point on its surface relative to where it is placed, and the
        // direction that leads away from it there. A sensor put along that direction has this
        // point as the nearest one of the shape.
        const char* name;
        std::function<GameObject*(Vector3 at)> make;  // the object the sensor should see
        Vector3 surface;                              // a point of its shape, from `at`
        Vector3 outward;                              // the way out of the shape there
        bool trigger = false;
    };
    // With sides of 2 the half extents are 1, so {1, 1, 1} is a corner. The points and directions
    // in the table are turned by the same rotation as the box.
    auto box = [&](Vector3 at) {
        GameObject* o = Box("box", at, {2, 2, 2});
        o->transform().SetRotation(turn);
        return o;
    };
    // The height includes the round ends: half of 3 puts the tip at 1.5, and the straight part
    // reaches 1.5 - 0.5 = 1 from the centre, so a side point at x = 0.7 lies on it.
    auto capsule = [&](Vector3 at) {  // along x
        GameObject* o = world.CreateObject("capsule");
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = 0.5f;
        c->height = 3.0f;
        c->direction = 0;
        return o;
    };
    const Case cases[] = {
        {"box face", box, turn * Vector3{1, 0, 0}, turn * Vector3{1, 0, 0}},
        {"box edge", box, turn * Vector3{1, 1, 0}, turn * Vector3{1, 1, 0}},
        {"box corner", box, turn * Vector3{1, 1, 1}, turn * Vector3{1, 1, 1}},
        {"scaled box",
         [&](Vector3 at) {
             GameObject* o = Box("tall box", at, {1, 1, 1});
             // A unit box scaled by 4 in height has its top at 2, the surface point of this case.
             o->transform().SetLocalScale({2, 4, 2});
             return o;
         },
         {0, 2, 0},
         {0, 1, 0}},
        {"sphere",
         [&](Vector3 at) {
             GameObject* o = world.CreateObject("sphere");
             o->transform().SetPosition(at);
             o->AddComponent<SphereCollider>()->radius = 1.0f;
             return o;
         },
         {0, 0, 1},
         {0, 0, 1}},
        {"moving ball", [&](Vector3 at) { return Ball("ball", at, 0.5f); }, {0, -0.5f, 0}, {0, -1, 0}},
        {"capsule side", capsule, {0.7f, 0.5f, 0}, {0, 1, 0}},
        {"capsule end", capsule, {1.5f, 0, 0}, {1, 0, 0}},
        {"child box of a body",
         [&](Vector3 at) {
             // The body's own sphere is 5 away and out of reach, so only the child can be seen,
             // and the sensor must report the child, not the body that owns the compound.
             GameObject* root = world.CreateObject("body");
             root->transform().SetPosition(at - Vector3{5, 0, 0});
             root->AddComponent<Rigidbody>()->SetKinematic(true);
             root->AddComponent<SphereCollider>()->radius = 0.5f;
             // Placed in world space before it is parented; the probe counts on it still being
             // there afterwards.
             GameObject* child = Box("child box", at, {1, 1, 1});
             child->transform().SetParent(&root->transform());
             return child;
         },
         {0, 0, 0.5f},
         {0, 0, 1}},
        {"off-centre sphere of a body",
         [&](Vector3 at) {
             // The reverse case: the sphere belongs to the root and its centre offset of 5 brings
             // it back to the probed place, while the child box is 10 away. Here the root must be
             // reported.
             GameObject* root = world.CreateObject("body");
             root->transform().SetPosition(at - Vector3{0, 0, 5});
             root->AddComponent<Rigidbody>()->SetKinematic(true);
             auto* s = root->AddComponent<SphereCollider>();
             s->radius = 0.5f;
             s->center = {0, 0, 5};
             GameObject* child = Box("child box", at - Vector3{0, 0, 10}, {1, 1, 1});
             child->transform().SetParent(&root->transform());
             return root;
         },
         {0, 0.5f, 0},
         {0, 1, 0}},
        {"trigger",
         [&](Vector3 at) {
             return Box("zone", at, {2, 2, 2}, 0, true);
         },
         {0, 1, 0},
         {0, 1, 0},
         true},
    };
    // Three sensors for one shape: just inside, just outside, and just inside with triggers
    // included. The pointer refers to an entry of the cases array, which outlives the probes.
    struct Probe {
        const Case* c;
        GameObject* target;
        RangeSensor* inside;
        RangeSensor* outside;
        RangeSensor* triggersToo;
    };
    std::vector<Probe> probes;
    float x = 0;
    for (const Case& c : cases) {
        // Shapes stand 100 apart, so a sensor with a range of 3 cannot reach a neighbour, and the
        // first one is well away from the fixture's own sensor.
        x += 100.0f;
        const Vector3 at{x, 0, 0};
        GameObject* target = c.make(at);
        // Edge and corner directions are longer than 1, such as {1, 1, 0} at about 1.41, and would
        // put the sensor too far out if left unscaled.
        const Vector3 out = c.outward.Normalized();
        auto sensorAt = [&](float gap, bool triggers) {
            auto* s = world.CreateObject(std::string(c.name) + " sensor")->AddComponent<RangeSensor>();
            // The sensor's centre is range + gap from the surface point: 2.99 for the inside
            // probes and 3.1 for the outside one. The larger gap outside has to exceed the contact
            // distance of 0.02.
            s->transform().SetPosition(at + c.surface + out * (kRange + gap));
            s->sensorRange = kRange;
            s->detectsTriggers = triggers;
            return s;
        };
        probes.push_back(
            {&c, target, sensorAt(-0.01f, false), sensorAt(0.1f, false), sensorAt(-0.01f, true)});
    }
    Tick(2);  // the turns and scales written after the colliders reach physics at the first step
    for (const Probe& p : probes) {
        const auto& seen = p.inside->detectedObjects();
        if (p.c->trigger) {
            EXPECT_TRUE(seen.empty()) << p.c->name << ": a trigger, not asked for";
        } else {
            ASSERT_EQ(seen.size(), 1u) << p.c->name << ": just inside the range";
            EXPECT_EQ(seen[0].Get(), p.target) << p.c->name;
        }
        EXPECT_TRUE(p.outside->detectedObjects().empty()) << p.c->name << ": just outside the range";
        // Asking for triggers adds them to what is seen; solid shapes are still reported, so this
        // holds for each case.
        ASSERT_EQ(p.triggersToo->detectedObjects().size(), 1u) << p.c->name << ": triggers asked for";
        EXPECT_EQ(p.triggersToo->detectedObjects()[0].Get(), p.target) << p.c->name;
    }
}

}  // namespace
}  // namespace rb::testing
