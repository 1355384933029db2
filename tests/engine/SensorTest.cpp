// Range sensors: detection order, tag queries, detected and lost events, pulses.
#include <gtest/gtest.h>

#include "engine/sensors/RangeSensor.h"
#include "tests/engine/PhysicsFixture.h"

namespace rb::testing {
namespace {

class SensorTest : public PhysicsFixture {
  protected:
    SensorTest() {
        physics.SetGravity({});
        GameObject* o = world.CreateObject("sensor");
        sensor = o->AddComponent<RangeSensor>();
        sensor->sensorRange = 3.0f;
        sensor->detectedListener = [this](GameObject& g) { log.push_back("detected " + g.name); };
        sensor->lostDetectionListener = [this](GameObject& g) { log.push_back("lost " + g.name); };
    }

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
    Tick();
    GameObject* second = Thing("second", "AI", {0, 2, 0});
    GameObject* third = Thing("third", "BasketBall", {0, 0, -2});
    Thing("far", "BasketBall", {10, 0, 0});
    Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"detected first", "detected second", "detected third"}));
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
    EXPECT_EQ(sensor->GetDetectedByTag("BasketBall"), (std::vector<GameObject*>{third, first}));
}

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
    Tick(3);
    EXPECT_TRUE(log.empty());
    sensor->Pulse();
    EXPECT_EQ(log, (std::vector<std::string>{"detected ball"}));
    sensor->Pulse();  // nothing changed: no second event
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SensorTest, EventsCallTheirBindings) {
    struct Counter : Component {
        int calls = 0;
        void Hit() { ++calls; }
    };
    auto* counter = world.CreateObject("listener")->AddComponent<Counter>();
    sensor->onDetected.target = counter;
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
    GameObject* own = world.CreateObject("own sensor", &chaser->transform());
    auto* s = own->AddComponent<RangeSensor>();
    s->sensorRange = 2.0f;
    Thing("ball", "BasketBall", {1.5f, 0, 0});
    Tick();
    ASSERT_EQ(s->detectedObjects().size(), 1u);
    EXPECT_EQ(s->detectedObjects()[0].Get()->name, "ball");
}

}  // namespace
}  // namespace rb::testing
