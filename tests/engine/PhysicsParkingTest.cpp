// A long track of statics: those far from everything that moves leave the physics world, and
// nothing the game can see tells: the ball rolls the whole way, a ball put far away lands, queries
// anywhere answer as with everything in, a moved far piece is where it was put, and touches stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/RaycastHit.h"
#include "tests/engine/PhysicsFixture.h"

namespace rb::testing {
namespace {

class PhysicsParking : public PhysicsFixture {
  protected:
    static constexpr int kPieces = 60;
    static constexpr float kPiece = 10.0f;  // the track runs 600 units along z

    std::vector<GameObject*> pieces;

    void Track() {
        for (int i = 0; i < kPieces; ++i)
            pieces.push_back(
                Box("floor" + std::to_string(i), {0, -0.5f, i * kPiece + kPiece / 2}, {6, 1, kPiece}));
    }
};

TEST_F(PhysicsParking, ABallRollsTheWholeTrackWhileFarPiecesAreOut) {
    Track();
    GameObject* ball = Ball("ball", {0, 0.5f, 2});
    auto* body = ball->GetComponent<Rigidbody>();
    Tick(2);
    EXPECT_GT(physics.parkedColliderCount(), 40u) << "pieces beyond the ball's reach leave";
    std::size_t fewestIn = physics.simulatedObjectCount();
    for (int i = 0; i < 50 * 30 && ball->transform().position().z < 590; ++i) {
        body->SetVelocity({0, body->velocity().y, 25});
        Tick();
        ASSERT_GT(ball->transform().position().y, 0.3f)
            << "fell through at z " << ball->transform().position().z;
        fewestIn = std::min(fewestIn, physics.simulatedObjectCount());
    }
    EXPECT_GT(ball->transform().position().z, 590.0f);
    EXPECT_LT(fewestIn, 30u);
}

TEST_F(PhysicsParking, ABallPutFarAwayLandsOnWhatWasOut) {
    Track();
    GameObject* ball = Ball("ball", {0, 0.5f, 2});
    Tick(30);
    ASSERT_GT(physics.parkedColliderCount(), 40u);
    ball->transform().SetPosition({0, 2, 555});
    ball->GetComponent<Rigidbody>()->SetVelocity({0, -20, 0});
    Tick(60);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f) << "it rests on the far piece";
}

TEST_F(PhysicsParking, QueriesFarFromEverythingAnswerAsIfAllWereIn) {
    Track();
    Ball("ball", {0, 0.5f, 2});
    GameObject* pole = Box("pole", {2, 1.5f, 500}, {0.5f, 3, 0.5f});
    Tick(30);
    ASSERT_GT(physics.parkedColliderCount(), 40u);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 5, 451}, Vector3::Down(), 20, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "floor45");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_TRUE(physics.RaycastAny({0, 5, 333}, Vector3::Down(), 20, LayerMask::Everything()));
    EXPECT_FALSE(physics.RaycastAny({0, 5, 700}, Vector3::Down(), 20, LayerMask::Everything()));
    const Vector3 onFloor[] = {{0, 5, 440}, {0, 5, 441}, {2.5f, 5, 442}};
    const Vector3 pastTheEnd[] = {{0, 5, 598}, {0, 5, 601}};
    const Vector3 beside[] = {{0, 5, 10}, {3.5f, 5, 10}};
    EXPECT_TRUE(physics.EveryRayMeets(onFloor, Vector3::Down(), 20, LayerMask::Everything()));
    EXPECT_FALSE(physics.EveryRayMeets(pastTheEnd, Vector3::Down(), 20, LayerMask::Everything()));
    EXPECT_FALSE(physics.EveryRayMeets(beside, Vector3::Down(), 20, LayerMask::Everything()))
        << "near the ball too: one ray misses the track's side";
    EXPECT_FALSE(physics.EveryRayMeets(onFloor, Vector3::Down(), 20, LayerMask::Layer(3)))
        << "not on that layer";
    EXPECT_FALSE(physics.EveryRayMeets(onFloor, Vector3::Down(), 4.9f, LayerMask::Everything()))
        << "too short";
    ASSERT_TRUE(
        physics.SphereCast({2, 1.5f, 480}, 0.3f, Vector3::Forward(), 40, LayerMask::Everything(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), pole);
    // A ray from the ball along the whole track meets the far pole.
    ASSERT_TRUE(
        physics.Raycast({2, 1.5f, 3}, Vector3::Forward(), Mathf::Infinity, LayerMask::Everything(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), pole);
    std::vector<Collider*> found;
    physics.OverlapSphere({2, 1.5f, 500}, 1.0f, LayerMask::Everything(), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->gameObject(), pole);
}

TEST_F(PhysicsParking, AFarPieceMovedByTheGameIsWhereItWasPut) {
    Track();
    GameObject* ball = Ball("ball", {0, 0.5f, 2});
    GameObject* lift = Box("lift", {0, 0.5f, 400}, {2, 1, 2});
    Tick(30);
    lift->transform().SetPosition({0, 0, 300});  // moved while out of the world, far away
    Tick(2);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 5, 300}, Vector3::Down(), 20, LayerMask::Everything(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), lift);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_FALSE(physics.RaycastAny({0, 5, 400}, Vector3::Down(), 1.5f, LayerMask::Everything()))
        << "nothing is left where it stood";
    ball->transform().SetPosition({0, 3, 300});
    Tick(60);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f) << "it lands on the lift's new place";
}

TEST_F(PhysicsParking, ATouchFarAwayIsNeitherLostNorFoundAgain) {
    Track();
    Ball("ball", {0, 0.5f, 2});
    GameObject* crate = world.CreateObject("crate");
    crate->transform().SetPosition({0, 1, 300});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* log = crate->AddComponent<ContactRecorder>();
    Box("zone", {0, 1, 300}, {4, 4, 4}, 0, true);
    Tick(200);  // the crate sleeps in the zone; the pieces around are out
    EXPECT_GT(physics.parkedColliderCount(), 40u);
    EXPECT_EQ(log->Count("trigger enter"), 1);
    EXPECT_EQ(log->Count("trigger exit"), 0);
}

// A kinematic body asleep far away leaves the world with the trigger riding it; a far query still
// finds it, and moved onto the ball it is back: the trigger meets the ball and the body pushes it.
TEST_F(PhysicsParking, ASleepingCarrierFarAwayComesBackWhenItMoves) {
    Track();
    GameObject* ball = Ball("ball", {0, 0.5f, 2});
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* carrier = world.CreateObject("carrier");
    carrier->transform().SetPosition({0, 3, 400});
    auto* body = carrier->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    carrier->AddComponent<BoxCollider>()->size = {1, 1, 1};
    auto* sense = carrier->AddComponent<SphereCollider>();
    sense->isTrigger = true;
    sense->radius = 1.5f;
    auto* log = carrier->AddComponent<ContactRecorder>();
    const std::size_t inAtFirst = physics.simulatedObjectCount();
    Tick(200);  // asleep, far: out of the world with the pieces
    EXPECT_LE(physics.simulatedObjectCount() + 2, inAtFirst - 40) << "the body and its trigger are out too";
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 10, 400}, Vector3::Down(), 20, LayerMask::Everything(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), carrier) << "a far query finds the parked body";
    Tick(30);  // the query brought it back; a pass takes it out again
    for (int i = 0; i < 6; ++i) {
        body->MovePosition({0, 0.5f, 3.5f - 0.2f * static_cast<float>(i)});  // swept onto the ball
        Tick();
    }
    std::vector<std::string> met;
    for (const auto& e : log->entries) met.push_back(e.what + " " + e.other);
    EXPECT_NE(std::find(met.begin(), met.end(), "trigger enter ball"), met.end());
    EXPECT_NE(std::find(met.begin(), met.end(), "enter ball"), met.end());
    EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().z, -0.1f) << "pushed back along the track";
}

}  // namespace
}  // namespace rb::testing
