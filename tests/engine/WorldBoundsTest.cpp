// Content and placements beyond the world's bound: refused where they are written, never a crash;
// what lies just inside plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/content/ContentLoader.h"
#include "engine/core/WorldBounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/TracedWorld.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

class WorldBoundsTest : public ::testing::Test {
  protected:
    WorldBoundsTest()
        : dir(fs::temp_directory_path() / ("rebound_bounds_" + std::to_string(::getpid()))),
          loader((fs::create_directories(dir), dir.string()), registries) {
        RegisterPhysicsTypes(registries);
        std::ofstream(dir / "post.json")
            << R"({"name": "Post", "children": [{"name": "Top", "position": [0, 200, 0],
            "components": [{"type": "BoxCollider"}]}]})";
    }
    ~WorldBoundsTest() override { fs::remove_all(dir); }

    // Stages a scene of the given objects; the error, or "" when it loads.
    // A file of its own for each: the loader keeps what it has read.
    std::string Stage(const std::string& objects, StagedObjects& staged) {
        const std::string file = "level" + std::to_string(++files) + ".json";
        std::ofstream(dir / file) << R"({"objects": [)" << objects << "]}";
        ContentError error;
        return loader.StageSceneFile(file, staged, error) ? "" : error.Format();
    }
    int files = 0;

    fs::path dir;
    Registries registries;
    ContentLoader loader;
};

TEST_F(WorldBoundsTest, HostilePlacementsAreRefusedWithTheirPath) {
    struct Case {
        const char* objects;
        const char* error;  // the start of the message
    };
    const Case cases[] = {
        {R"({"name": "Floor", "scale": [1e20, 1, 1e20], "components": [{"type": "BoxCollider"}]})",
         "level.json: /objects/0/scale: the object's scale in the world (1e+20, 1, 1e+20) is beyond ±100000"},
        {R"({"name": "Floor", "scale": [1e30, 1e30, 1e30]})", "level.json: /objects/0/scale: "},
        {R"({"name": "Floor", "position": [3e38, 0, 0], "components": [{"type": "BoxCollider"}]})",
         "level.json: /objects/0/position: the object's position in the world (3e+38, 0, 0) lies beyond"},
        {R"({"name": "Far", "position": [0, 0, 100001]})", "level.json: /objects/0/position: "},
        // Each value fits; the parents multiply them out of the world.
        {R"({"name": "A", "scale": [1000, 1000, 1000], "children": [{"name": "B", "scale": [1000, 1, 1]}]})",
         "level.json: /objects/0/children/0: the object's scale in the world (1e+06, 1000, 1000) is beyond "
         "±100000 "
         "on an axis, the bound of the world (its parents' scales multiply its own)"},
        {R"({"name": "A", "scale": [60000, 60000, 60000], "children": [{"name": "B", "scale": [60000, 1, 1]}]})",
         "level.json: /objects/0/children/0: the object's scale in the world (3.6e+09"},
        {R"({"name": "A", "scale": [1000, 1000, 1000], "children": [{"name": "B", "position": [0, 200, 0]}]})",
         "level.json: /objects/0/children/0: the object's position in the world (0, 200000, 0) lies beyond"},
        {R"({"name": "A", "rotation": [0, 0, 90], "children": [{"name": "B", "position": [0, 150000, 0]}]})",
         "level.json: /objects/0/children/0/position: "},
        // The shape, not the object, reaches out.
        {R"({"name": "Floor", "position": [90000, 0, 0], "scale": [10, 1, 10],
             "components": [{"type": "SphereCollider"}, {"type": "BoxCollider", "size": [2002, 1, 1]}]})",
         "level.json: /objects/0/components/1: the BoxCollider's shape, centred at (90000, 0, 0) in the "
         "world and "
         "reaching 10010"},
        // A placed template: its root's pose at the placement's keys, what is inside named by its path.
        {R"({"template": "post.json", "position": [0, 0, -2e5]})", "level.json: /objects/0/position: "},
        {R"({"template": "post.json", "scale": [600, 600, 600]})",
         "level.json: /objects/0: the template's object \"Top\": the object's position in the world (0, "
         "120000, 0)"},
        // What the reader cannot hold in a float is refused before any bound.
        {R"({"name": "Floor", "position": [1e39, 0, 0]})", "level.json: /objects/0/position"},
    };
    for (const Case& k : cases) {
        StagedObjects staged;
        const std::string error = Stage(k.objects, staged);
        const std::string file = "level" + std::to_string(files) + ".json";
        EXPECT_EQ(error.rfind(file + (k.error + 10), 0), 0u) << k.objects << "\n gave: " << error;
        EXPECT_TRUE(staged.empty());
    }
}

// A floor at the edge of the world, and a ball that lands on it.
TEST_F(WorldBoundsTest, JustInsideTheBoundPlays) {
    StagedObjects staged;
    ASSERT_EQ(Stage(R"({"name": "Floor", "position": [99000, -0.5, 0], "scale": [1000, 1, 1000],
                        "components": [{"type": "BoxCollider"}]},
                       {"name": "Ball", "position": [99000, 3, 0],
                        "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]})",
                    staged),
              "");
    World world;
    InstallPhysics(world);
    GameObject* ball = staged[1].get();
    world.Adopt(std::move(staged));
    for (int i = 0; i < 150; ++i) world.Frame(0.02);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball->transform().position().x, 99000.0f, 0.1f);
}

// Game code can still put things out there: physics leaves the shape out (or holds the body at the
// bound) with a log line, and the world goes on stepping, loading and tearing down.
TEST(WorldBoundsPhysics, PlacementsBeyondTheBoundAreLeftOutNotACrash) {
    testing_support::Traced traced;
    World& world = traced.world;
    const auto logged = [&traced](const std::string& text) {
        for (const auto& e : traced.Named("log"))
            if (e["text"].get<std::string>().find(text) != std::string::npos) return true;
        return false;
    };
    PhysicsWorld& physics = *InstallPhysics(world);
    GameObject* floor = world.CreateObject("Floor");
    floor->transform().SetLocalScale({1e20f, 1, 1e20f});
    floor->AddComponent<BoxCollider>();
    GameObject* far = world.CreateObject("Far");
    far->transform().SetLocalPosition({3e38f, 0, 0});
    far->AddComponent<BoxCollider>();
    GameObject* ground = world.CreateObject("Ground");
    ground->transform().SetLocalPosition({0, -0.5f, 0});
    ground->transform().SetLocalScale({20, 1, 20});
    ground->AddComponent<BoxCollider>();
    GameObject* ball = world.CreateObject("Ball");
    ball->transform().SetLocalPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    GameObject* thrown = world.CreateObject("Thrown");
    thrown->AddComponent<SphereCollider>();
    thrown->AddComponent<Rigidbody>();
    GameObject* flung = world.CreateObject("Flung");
    flung->AddComponent<SphereCollider>();
    flung->transform().SetLocalPosition({0, 0, kWorldReach - 10});
    flung->AddComponent<Rigidbody>()->SetVelocity({0, 0, 1000});  // leaves the world in its first step
    for (int i = 0; i < 10; ++i) world.Frame(0.02);
    thrown->transform().SetLocalPosition({0, 1e30f, 0});
    far->transform().SetLocalPosition({0, 0, -1e25f});
    for (int i = 0; i < 100; ++i) world.Frame(0.02);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(WithinWorld(thrown->transform().position()));
    EXPECT_FLOAT_EQ(flung->transform().position().z, kWorldReach);  // held at the bound, at rest
    EXPECT_TRUE(logged("Rigidbody on 'Flung': carried to ("));
    EXPECT_TRUE(logged("BoxCollider on 'Floor': its shape at"));
    EXPECT_TRUE(logged("beyond the bound of the world; it is left out of physics"));
    EXPECT_TRUE(
        logged("Rigidbody on 'Thrown': placed at (0, 1e+30, 0), beyond the bound of the world; held at"));
    // Back inside, the far box is taken again.
    far->transform().SetLocalPosition({0, -50, 0});
    world.Frame(0.02);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, -45, 0}, {0, -1, 0}, 10, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Far");
    world.Destroy(floor);
    world.Destroy(far);
    world.Frame(0.02);
}

}  // namespace
}  // namespace rb
