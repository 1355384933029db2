// The score row's celebration and the dunked hoop, played on small real tracks with the shipped
// templates: each block throws its confetti at its two sides and grows its title to twice its size
// at the top of its rise; the row keeps the highest block entered, whatever is entered after; a
// dunked hoop is knocked away by its velocity change and drops its rim at the end of the dunk's
// physics step, after its other colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/fx/ObjectPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/WorldText.h"
#include "game/level/AchievementBlock.h"
#include "game/level/LevelEndMechanic.h"
#include "game/level/Pickup_BBHoop.h"
#include "tests/scenario/ElementRun.h"

namespace {

using elementtest::ElementRun;
using elementtest::Place;
using elementtest::Scene;
using nlohmann::json;

rb::Vector3 At(const json& position) {
    return {position[0].get<float>(), position[1].get<float>(), position[2].get<float>()};
}

bool Near(rb::Vector3 a, rb::Vector3 b, float tolerance) {
    return (a - b).Magnitude() < tolerance;
}

// A stand-in for the player's trigger that the test moves by hand.
json Probe() {
    return {{"name", "Probe"},
            {"tag", "Player"},
            {"layer", 2},
            {"position", {0, 1.2, -20}},
            {"components",
             {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
              {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5}}}}};
}

TEST(EndRunCelebration, EachBlockThrowsConfettiAtItsSidesGrowsItsTitleAndTheRowKeepsTheHighestBlock) {
    ElementRun run(
        Scene({Place("end_run", "EndRun", 0, 12, {{"Layout", {{"RangeSensor", {{"sensorRange", 62}}}}}}),
               Probe()},
              12 + 50 + 12),
        elementtest::kHold);
    ASSERT_TRUE(run.ok);
    run.Until(0.05);  // the scene's load
    rb::World& world = run.world();
    auto* row = run.Find<game::LevelEndMechanic>("Blocks");
    ASSERT_TRUE(row);
    auto block = [&](int key) -> game::AchievementBlock* {
        for (rb::Transform* c : row->transform().children())
            if (auto* b = c->gameObject().GetComponent<game::AchievementBlock>(); b && b->KeyIndex == key)
                return b;
        return nullptr;
    };

    // The first block's title through its celebration, and the first block's confetti clones.
    double firstAt = -1;
    std::map<double, rb::Vector3> titleScale;  // seconds after the celebration -> local scale
    rb::Vector3 titleAtTop{}, titleTurn{};
    std::vector<rb::Ref<rb::GameObject>> confetti;
    bool outAfter295 = false, outAfter305 = true;
    rb::ObjectPool& pool = rb::ObjectPool::Of(world);
    run.Until(14.0, [&] {
        const double t = world.time().time();
        if (firstAt < 0) {
            const auto celebrated = run.Events("block", "phase", "celebrated");
            if (celebrated.empty()) return;
            firstAt = celebrated.front()["t"].get<double>();
            for (rb::Transform* c : block(0)->transform().children())
                if (c->gameObject().name == "Confetti") confetti.emplace_back(&c->gameObject());
        }
        rb::Transform& title = block(0)->TitleDisplay->transform();
        for (const double after : {0.8, 1.45})
            if (t >= firstAt + after && !titleScale.count(after)) titleScale[after] = title.localScale();
        if (t >= firstAt + 1.45 && titleAtTop == rb::Vector3{}) {
            titleAtTop = title.localPosition();
            titleTurn = title.localEulerAngles();
        }
        if (t >= firstAt + 2.95 && t < firstAt + 3.0)
            for (const auto& c : confetti) outAfter295 = outAfter295 || pool.IsSpawned(c.Get());
        if (t >= firstAt + 3.05 && t < firstAt + 3.1)
            for (const auto& c : confetti) outAfter305 = outAfter305 && !pool.IsSpawned(c.Get());
    });
    ASSERT_GE(firstAt, 0) << "no block celebrated";

    const auto celebrated = run.Events("block", "phase", "celebrated");
    ASSERT_EQ(celebrated.size(), 10u);
    for (const auto& c : celebrated) {
        const int key = c["key"];
        SCOPED_TRACE(::testing::Message() << "block " << key);
        game::AchievementBlock* b = block(key);
        ASSERT_TRUE(b);
        const rb::Vector3 p = b->transform().position();
        int left = 0, right = 0;
        for (const auto& e : run.Events("burst")) {
            const std::string object = e["object"];
            if (e["frame"] != c["frame"] || object.find("/Confetti/") == std::string::npos) continue;
            EXPECT_EQ(object.rfind("Level/EndRun/Blocks/Block/Confetti/", 0), 0u)
                << object << ": under the block";
            const rb::Vector3 at = At(e["position"]);
            left += Near(at, p + rb::Vector3{-3, 2, 0}, 0.01f);
            right += Near(at, p + rb::Vector3{3, 2, 0}, 0.01f);
        }
        EXPECT_EQ(left, 4) << "one confetti (four bursts) at the block's left";
        EXPECT_EQ(right, 4) << "and one at its right";
    }
    ASSERT_EQ(confetti.size(), 2u);
    EXPECT_TRUE(outAfter295);
    EXPECT_TRUE(outAfter305) << "the confetti goes back to the pool 3 s after the celebration";

    // The title: shaken back to its size by 0.7 s, grown to 1.3 times it from 0.9 s to 1.3 s, risen
    // 0.3 (within its step of the titles' ladder) and turned upright.
    const rb::Vector3 one{1, 1, 1}, grown{1.3f, 1.3f, 1.3f};
    EXPECT_TRUE(Near(titleScale[0.8], one, 1e-3f)) << titleScale[0.8].x;
    EXPECT_TRUE(Near(titleScale[1.45], grown, 1e-3f)) << titleScale[1.45].x;
    EXPECT_NEAR(titleAtTop.y, 0.3f, 1e-3f);
    EXPECT_NEAR(std::remainder(titleTurn.z, 360.0f), 0.0f, 0.01f);

    // The highest block entered is kept: the player entering block 3 afterwards changes nothing.
    EXPECT_EQ(row->lastEnteredBlockInt, 9);
    const std::size_t entered = run.Events("block", "phase", "entered").size();
    world.Find("Probe")->transform().SetPosition(block(3)->transform().position() + rb::Vector3{0, 1.2f, 0});
    run.Until(world.time().time() + 0.3);
    const auto after = run.Events("block", "phase", "entered");
    ASSERT_GT(after.size(), entered) << "the probe entered a block";
    EXPECT_EQ(after.back()["key"], 3);
    EXPECT_EQ(row->lastEnteredBlockInt, 9);
}

// Sits on the hoop beside its pickup and looks at the hoop in the moment of the dunk (its own
// trigger callback comes right after the pickup's) and at the next physics tick.
struct DunkWitness : rb::Component {
    game::Pickup_BBHoop* hoop = nullptr;
    bool dunked = false, ticked = false;
    bool rimAtDunk = false, boardAtDunk = true, kinematicAtDunk = true, rimAtNextTick = true;
    rb::Vector3 velocityAtDunk{};
    rb::Collider* rim() const { return hoop->toDisable[0].Get(); }
    void OnTriggerEnter(rb::Collider& other) override {
        if (dunked || !other.gameObject().CompareTag("BasketBall") || !hoop->HoopCollected) return;
        dunked = true;
        rimAtDunk = rim()->enabled();
        boardAtDunk = hoop->toDisable[1]->enabled();
        kinematicAtDunk = rim()->attachedRigidbody()->isKinematic();
        velocityAtDunk = rim()->attachedRigidbody()->velocity();
    }
    void FixedUpdate() override {
        if (!dunked || ticked) return;
        ticked = true;
        rimAtNextTick = rim()->enabled();
    }
    const char* TypeName() const override { return "DunkWitness"; }
};

TEST(HoopKnockAway, TheDunkedHoopFliesOffByItsVelocityChangeAndDropsItsRimBeforeTheNextStep) {
    ElementRun run(Scene({Place("hoop", "Hoop", 0, 10)}), elementtest::kHold);
    ASSERT_TRUE(run.ok);
    run.Until(0.05);  // the scene's load
    auto* hoop = run.Find<game::Pickup_BBHoop>("Hoop");
    ASSERT_TRUE(hoop && hoop->toDisable.size() == 2u);
    auto* witness = hoop->gameObject().AddComponent<DunkWitness>();
    witness->hoop = hoop;
    rb::Rigidbody* body = witness->rim()->attachedRigidbody();
    ASSERT_TRUE(body && body->isKinematic());
    ASSERT_NE(body->mass(), 1.0f) << "a mass other than 1 tells a velocity change from an impulse";
    const rb::Vector3 from = body->transform().position();
    run.Until(4.0, [&] {});
    ASSERT_TRUE(witness->dunked && witness->ticked);
    EXPECT_FALSE(witness->kinematicAtDunk) << "the hoop body is freed";
    EXPECT_LT((witness->velocityAtDunk - hoop->HoopDestroyForce).Magnitude(), 1e-4f)
        << "its velocity changed by (5, 9, 7) whatever its mass: (" << witness->velocityAtDunk.x << ", "
        << witness->velocityAtDunk.y << ", " << witness->velocityAtDunk.z << ")";
    EXPECT_FALSE(witness->boardAtDunk) << "the other colliders go at the dunk";
    EXPECT_TRUE(witness->rimAtDunk) << "the knocked body's own collider stays to the end of the step";
    EXPECT_FALSE(witness->rimAtNextTick) << "and is gone before the next";
    EXPECT_EQ(run.Events("feedback", "list", "Pickup_BBHoop.DunkedFB").size(), 1u);
    run.Until(run.world().time().time() + 0.5);
    const rb::Vector3 flown = body->transform().position() - from;
    EXPECT_GT(flown.x, 1.5f) << "off to the side";
    EXPECT_GT(flown.z, 2.0f) << "and forward";
}

}  // namespace
