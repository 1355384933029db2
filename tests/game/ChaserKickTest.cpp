// The kicks a defender's body takes, read from its velocity at once: a dive throws it forward at
// half its jump force and up at the whole of it; a death kicks it by its die force.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Rigidbody.h"
#include "game/chasers/AIChaser_Brain.h"
#include "tests/game/ChaserSession.h"

namespace {

using game::AIChaser_Brain;

// A defender standing on a floor, facing down the track, with nothing to chase.
const char* const kScene = R"([
  {"template": "templates/game_manager.json"},
  {"name": "Level", "components": [{"type": "Level"}, {"type": "SetPhysicsLayersMatrix"},
                                   {"type": "PhysicsSettings", "gravity": [0, -25, 0]}],
   "children": [{"name": "Floor", "position": [0, -0.5, 30], "scale": [12, 1, 100],
                 "components": [{"type": "BoxCollider"}]}]},
  {"name": "C", "template": "templates/chaser.json", "position": [0, 0.9, 14],
   "overrides": {"ChaseSensor": {"RangeSensor": {"enabled": false}}}}])";

TEST(ChaserKick, ADiveThrowsForwardAtHalfTheJumpForceAndUpAtAllOfIt) {
    chasertest::Session s(kScene, "");
    ASSERT_TRUE(s.ok()) << s.error();
    s.Seconds(0.5);  // settled on the floor
    auto* brain = s.Get<AIChaser_Brain>("C");
    ASSERT_NE(brain, nullptr);
    auto* body = brain->GetComponent<rb::Rigidbody>();
    ASSERT_NE(body, nullptr);
    brain->JumpForce = 8;
    const rb::Vector3 before = body->velocity();
    brain->JumpTowardsTarget();
    const rb::Vector3 kick = body->velocity() - before;
    const rb::Vector3 want = brain->transform().forward() * 4.0f + brain->transform().up() * 8.0f;
    EXPECT_NEAR(kick.x, want.x, 1e-4f);
    EXPECT_NEAR(kick.y, want.y, 1e-4f);
    EXPECT_NEAR(kick.z, want.z, 1e-4f);
}

}  // namespace
