// SetPhysicsLayersMatrix: once created, layer 2 passes through itself and still meets the rest.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/flow/SetPhysicsLayersMatrix.h"

namespace game {
namespace {

// Adding SetPhysicsLayersMatrix to an object changes the ignore table held by the world's
// PhysicsWorld, which is checked first by reading the flags and then by sending pairs of balls at
// each other. Gravity is off, so a pair meets head-on along x: ball a ends beyond x = 2 only if it
// went through ball b. The second test destroys the component's object and finds the flag still
// set.
TEST(LayerMatrix, LayerTwoPassesThroughItselfOnly) {
    rb::World world;
    rb::PhysicsWorld& physics = *rb::InstallPhysics(world);
    physics.SetGravity({});
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(2, 2));
    world.CreateObject("level")->AddComponent<SetPhysicsLayersMatrix>();
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(2, 2));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(2, 0));

    struct Case {
        int layerA, layerB;
        bool passes;
    };
    for (const Case c : {Case{2, 2, true}, Case{2, 0, false}, Case{0, 2, false}, Case{2, 5, false}}) {
        auto ball = [&](float x, float vx, int layer) {
            rb::GameObject* o = world.CreateObject("ball");
            o->layer = layer;
            o->transform().SetPosition({x, 0, 0});
            o->AddComponent<rb::SphereCollider>();
            o->AddComponent<rb::Rigidbody>()->SetVelocity({vx, 0, 0});
            return o;
        };
        rb::GameObject* a = ball(-2, 4, c.layerA);
        rb::GameObject* b = ball(2, -4, c.layerB);
        // Sixty frames of 0.02 s make 1.2 s, so an unhindered ball a covers 4 * 1.2 = 4.8 and ends
        // near x = 2.8, past the limit of 2.
        for (int i = 0; i < 60; ++i) world.Frame(0.02);
        EXPECT_EQ(a->transform().position().x > 2.0f, c.passes) << c.layerA << " against " << c.layerB;
        world.Destroy(a);
        world.Destroy(b);
        // A frame after Destroy keeps the old pair out of the next case.
        world.Frame(0.02);
    }
}

TEST(LayerMatrix, SettingOutlivesTheComponent) {
    rb::World world;
    rb::PhysicsWorld& physics = *rb::InstallPhysics(world);
    rb::GameObject* level = world.CreateObject("level");
    level->AddComponent<SetPhysicsLayersMatrix>();
    world.Destroy(level);
    world.Frame(0.02);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(2, 2));
}

}  // namespace
}  // namespace game
