// A scene unload takes its bodies and colliders out of physics in one pass: what survives the
// load keeps colliding, with the next scene's floor, and what left touches nothing.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/CoreTestKit.h"

namespace rb {
namespace {

using rbtest::CodeScenes;
using rbtest::Stage;

// A floor at `y`, and a stack of boxes on it whose colliders come before their body (a body then
// loses a collider before it goes itself).
void FloorWithBoxes(StagedObjects& out, float y, int boxes) {
    GameObject* floor = Stage(out, "Floor");
    floor->transform().SetLocalPosition({0, y - 0.5f, 0});
    floor->transform().SetLocalScale({40, 1, 40});
    floor->AttachComponent(std::make_unique<BoxCollider>());
    for (int i = 0; i < boxes; ++i) {
        GameObject* box = Stage(out, "Box");
        box->transform().SetLocalPosition(
            {static_cast<float>(i % 10) - 5, y + 0.5f, static_cast<float>(i / 10) + 3});
        box->AttachComponent(std::make_unique<BoxCollider>());
        box->AttachComponent(std::make_unique<Rigidbody>());
    }
}

TEST(PhysicsUnload, WhatSurvivesKeepsCollidingAndWhatLeftIsGone) {
    CodeScenes scenes;
    scenes.Add("high", [](StagedObjects& out) { FloorWithBoxes(out, 0, 60); });
    scenes.Add("low", [](StagedObjects& out) { FloorWithBoxes(out, -6, 30); });
    World world;
    world.SetSceneSource(&scenes);
    PhysicsWorld& physics = *InstallPhysics(world);
    GameObject* keeper = world.CreateObject("Keeper");
    keeper->transform().SetLocalPosition({0, 2, 0});
    keeper->AddComponent<SphereCollider>();
    keeper->AddComponent<Rigidbody>();
    world.DontDestroyOnLoad(keeper);

    world.LoadScene(0);
    for (int i = 0; i < 250; ++i) world.Frame(0.02);
    EXPECT_NEAR(keeper->transform().position().y, 0.5f, 0.05f);  // on the first floor
    EXPECT_TRUE(keeper->GetComponent<Rigidbody>()->IsSleeping()) << "settled: the floor's going must wake it";
    EXPECT_EQ(physics.bodyCount(), 61u);

    world.LoadScene(1);
    for (int i = 0; i < 150; ++i) world.Frame(0.02);
    EXPECT_NEAR(keeper->transform().position().y, -5.5f, 0.05f);  // fell through where the floor was
    EXPECT_EQ(physics.bodyCount(), 31u);
    EXPECT_EQ(physics.colliderCount(), 32u);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({-5, 5, 3}, {0, -1, 0}, 20, LayerMask::Everything(), hit));
    EXPECT_NEAR(hit.point.y, -5.0f, 0.01f);  // a box of the low scene, the high ones gone
}

}  // namespace
}  // namespace rb
