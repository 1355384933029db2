// The physics components' authored fields: good values land, bad ones are named with their path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/content/ContentLoader.h"
#include "engine/motion/GroundDetector.h"
#include "engine/motion/MotionTypes.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/sensors/RangeSensor.h"
#include "engine/sensors/SensorTypes.h"

namespace rb {
namespace {

// Checks that JSON fields reach physics, motion and sensor components with the right values, and
// that a bad value gives an error naming the file and the path to the field. The fixture registers
// the types; its Read helper creates one component by type name, fills it through ReadFields under
// a fixed path and returns the first error as text. Two tests go through Read alone. The last one
// writes a real scene file, stages it, hands the objects to a World and simulates them, so it
// covers the whole way from text to moving bodies.
class PhysicsContentTest : public ::testing::Test {
  protected:
    PhysicsContentTest() : loader(std::filesystem::temp_directory_path().string(), registries) {
        RegisterPhysicsTypes(registries);
        RegisterMotionTypes(registries);
        RegisterSensorTypes(registries);
    }

    // Reads `fields` into a new component of `type`; the first error, or "" when none.
    std::string Read(const std::string& type, const nlohmann::json& fields, std::unique_ptr<Component>& out) {
        const auto* info = registries.components.Find(type);
        // An unknown type name comes back as error text, so the caller's comparison fails with
        // that name in its message instead of a null pointer being followed. In that case out is
        // left as it was.
        if (!info) return "unregistered " + type;
        out = info->create();
        // The file name and the two pushes build the start of every expected message: a bad mass
        // is reported as "level.json: /components/0/mass".
        LoadContext ctx(loader, "level.json");
        ctx.Push("components");
        ctx.Push(std::size_t{0});
        ReadFields(*info, *out, fields, ctx);
        // Later errors are dropped, so a case that checks a message should hold a single bad
        // field.
        return ctx.failed() ? ctx.errors().front().Format() : "";
    }

    // Members are built in the order they are declared, and the loader's constructor is passed the
    // registries, so they must stay above it.
    Registries registries;
    ContentLoader loader;
};

TEST_F(PhysicsContentTest, GoodValuesLand) {
    std::unique_ptr<Component> c;
    ASSERT_EQ(Read("Rigidbody",
                   {{"mass", 3},
                    {"drag", 1},
                    {"useGravity", false},
                    {"isKinematic", true},
                    {"constraints", {"FreezePositionX", "FreezeRotation"}}},
                   c),
              "");
    // The cast is unchecked and relies on the type name given to Read. The ASSERT above ends the
    // test first when Read reports an error.
    auto& body = static_cast<Rigidbody&>(*c);
    EXPECT_FLOAT_EQ(body.mass(), 3.0f);
    EXPECT_FLOAT_EQ(body.drag(), 1.0f);
    EXPECT_FALSE(body.useGravity());
    EXPECT_TRUE(body.isKinematic());
    EXPECT_EQ(body.constraints(),
              RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);

    // Read puts a new component into c, which destroys the Rigidbody, so the reference body must
    // not be used from here on.
    ASSERT_EQ(
        Read("CapsuleCollider", {{"radius", 0.3}, {"height", 1.5}, {"direction", 2}, {"isTrigger", true}}, c),
        "");
    EXPECT_EQ(static_cast<CapsuleCollider&>(*c).direction, 2);

    ASSERT_EQ(Read("GroundDetector", {{"groundMask", {0, 8}}, {"slopeLimit", 45}}, c), "");
    // A list of layer numbers becomes one bit per layer: {0, 8} gives 1 + 256 = 257.
    EXPECT_EQ(static_cast<GroundDetector&>(*c).groundMask.value, (1u << 0) | (1u << 8));

    ASSERT_EQ(Read("RangeSensor",
                   {{"sensorRange", 4}, {"detectsOnLayers", "Everything"}, {"updateMode", "Manual"}}, c),
              "");
    EXPECT_EQ(static_cast<RangeSensor&>(*c).updateMode, SensorUpdateMode::Manual);
}

TEST_F(PhysicsContentTest, BadValuesAreNamed) {
    struct Case {
        const char* type;
        // The JSON library turns a braced list of pairs that each begin with a string into an
        // object, and other lists into an array. So {{"mass", -1}} is an object, while {0, 32} is
        // an array of two numbers.
        nlohmann::json fields;
        const char* error;
    };
    // A bad element is named by its index: in {0, 32} the 32 stands second, hence groundMask/1. A
    // list of the wrong length, such as two numbers for a size, is reported on the field itself.
    const Case cases[] = {
        {"Rigidbody", {{"mass", -1}}, "level.json: /components/0/mass: must be above 0, got -1"},
        {"Rigidbody", {{"drag", -0.5}}, "level.json: /components/0/drag: must be at least 0, got -0.5"},
        {"Rigidbody",
         {{"constraints", {"FreezeEverything"}}},
         "level.json: /components/0/constraints/0: expected one of"},
        {"SphereCollider", {{"radius", -2}}, "level.json: /components/0/radius: must be at least 0, got -2"},
        {"CapsuleCollider",
         {{"direction", 3}},
         "level.json: /components/0/direction: must be an integer from 0 to 2, got 3"},
        {"GroundDetector",
         {{"groundMask", {0, 32}}},
         "level.json: /components/0/groundMask/1: a layer is a number from 0 to 31, got 32"},
        {"GroundDetector",
         {{"slopeLimit", 120}},
         "level.json: /components/0/slopeLimit: must be from 0 to 90, got 120"},
        {"RangeSensor",
         {{"detectsOnLayers", -5}},
         "level.json: /components/0/detectsOnLayers: a layer mask integer"},
        {"RangeSensor",
         {{"updateMode", "Sometimes"}},
         "level.json: /components/0/updateMode: expected one of"},
        {"BoxCollider", {{"size", {1, 2}}}, "level.json: /components/0/size: expected an array of 3 numbers"},
    };
    for (const Case& k : cases) {
        std::unique_ptr<Component> c;
        const std::string error = Read(k.type, k.fields, c);
        // With a start position of 0, rfind can only match at the very beginning, so this is a
        // "starts with" test. That lets an entry stop at "expected one of" without repeating the
        // names that follow. An empty error, meaning the bad value was accepted, fails too.
        EXPECT_EQ(error.rfind(k.error, 0), 0u) << k.type << " " << k.fields.dump() << " gave: " << error;
    }
}

// A scene file read by the loader: fields land before the components go live, so the ball is
// heavy, the floor wide and the matrix untouched from the first step.
TEST(PhysicsSceneFile, LoadsAndSimulates) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("rebound_physics_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the loader opens it.
    std::ofstream(dir / "level.json") << R"({"objects": [
        {"name": "floor", "layer": 8, "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [20, 1, 20], "friction": 0}]},
        {"name": "ball", "tag": "BasketBall", "position": [0, 3, 0],
         "components": [{"type": "SphereCollider", "radius": 0.5},
                        {"type": "Rigidbody", "mass": 2, "constraints": ["FreezeRotation"], "velocity": [1, 0, 0]},
                        {"type": "GroundDetector", "groundMask": [8], "castRadius": 0.4, "feetOffset": 0.5}]}
    ]})";
    Registries registries;
    RegisterPhysicsTypes(registries);
    RegisterMotionTypes(registries);
    ContentLoader loader(dir.string(), registries);
    StagedObjects staged;
    ContentError error;
    ASSERT_TRUE(loader.StageSceneFile("level.json", staged, error)) << error.Format();
    World world;
    PhysicsWorld& physics = *InstallPhysics(world);
    // Plain pointers are taken while staged still owns the objects; the moves below give that
    // ownership away, and objects[1] is how the ball is reached afterwards.
    std::vector<GameObject*> objects;
    for (auto& o : staged) objects.push_back(o.get());
    StagedObjects floor;
    floor.push_back(std::move(staged[0]));
    StagedObjects ball;
    ball.push_back(std::move(staged[1]));
    world.Adopt(std::move(floor));
    world.Adopt(std::move(ball));
    // Counted before any frame has run, so both colliders must be registered by adoption itself.
    EXPECT_EQ(physics.colliderCount(), 2u);
    // 100 frames of 0.02 s make 2 s. At 1 unit per second the ball ends near x = 2, above the 1.5
    // asked for below and far from the floor's edge at x = 10.
    for (int i = 0; i < 100; ++i) world.Frame(0.02);
    GameObject* b = objects[1];
    // The floor is 1 thick and centred at y = -0.5, so its top is at 0 and a ball of radius 0.5
    // rests with its centre at 0.5.
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
    EXPECT_GT(b->transform().position().x, 1.5f);  // kept its authored speed on a frictionless floor
    auto* detector = b->GetComponent<GroundDetector>();
    // Detecting here makes the answer belong to the ball's final position. The floor's layer 8 is
    // the one listed in the detector's groundMask.
    detector->DetectGround();
    EXPECT_TRUE(detector->isGrounded());
    EXPECT_FLOAT_EQ(b->GetComponent<Rigidbody>()->mass(), 2.0f);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rb
