// The trampoline flight on a small floor with real physics: its phases and flags, and the edge
// cases of its tuning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentLoader.h"
#include "engine/install/EngineSetup.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameTypes.h"
#include "game/ball/BB_rigidbodyFly.h"
#include "game/ball/BB_rigidbodyJump.h"
#include "game/ball/BasketBallBrain.h"
#include "game/effects/FXManager.h"
#include "game/movement/PlayerMovementController.h"
#include "game/movement/Wex_GroundDetection.h"

namespace fs = std::filesystem;

namespace {

using namespace game;

// The real ball template on a flat floor, with an effects hub that counts landings.
struct FlightRig {
    // The process id keeps test programs running side by side out of each other's folder. Within
    // one process each rig uses the same path, so one must be destroyed before the next is built.
    fs::path dir;
    rb::Registries registries;
    std::unique_ptr<rb::ContentLoader> content;
    std::unique_ptr<rb::World> world;
    std::vector<std::string> logs;
    // These three point into objects the world owns and are valid only as long as it lives. They
    // stay null when the scene did not load.
    BB_rigidbodyFly* fly = nullptr;
    BasketBallBrain* brain = nullptr;
    rb::Rigidbody* body = nullptr;

    FlightRig(float flyTime, float flyDrag) {
        dir = fs::temp_directory_path() / ("rebound-flight-" + std::to_string(::getpid()));
        // Clears what an aborted run may have left behind, since the copy below would fail on
        // template files that already exist.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::copy(fs::path(REBOUND_SOURCE_DIR) / "content/templates", dir / "templates");
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete on disk before the loader reads it. The scene file below relies on the same.
        std::ofstream(dir / "build.json") << R"({"scenes": ["scenes/flight.json"]})";
        std::ofstream(dir / "scenes/flight.json") << R"({"objects": [
            {"name": "Floor", "position": [0, -0.5, 50], "scale": [6, 1, 120], "components": [{"type": "BoxCollider"}]},
            {"name": "Settings", "components": [{"type": "PhysicsSettings", "gravity": [0, -25, 0]}]},
            {"name": "Effects", "components": [{"type": "FXManager"}]},
            {"name": "GroundPoint"},
            {"name": "Ball", "template": "templates/ball.json", "overrides": {".": {
                "BB_rigidbodyFly": {"FlyTime": )" << flyTime
                                                  << R"(, "flyDrag": )" << flyDrag << R"(},
                "BB_GroundDetection": {"GroundPoint": "GroundPoint"}}}}]})";
        rb::RegisterEngineTypes(registries);
        game::RegisterGameTypes(registries);
        content = std::make_unique<rb::ContentLoader>(dir.string(), registries);
        world = std::make_unique<rb::World>();
        rb::InstallPhysics(*world);
        // Set before the objects are adopted, so that messages they log while starting up are
        // caught too.
        world->trace().SetListener([this](const nlohmann::json& e) {
            if (e["event"] == "log") logs.push_back(e["text"]);
        });
        rb::StagedObjects staged;
        rb::ContentError error;
        // A fatal assertion cannot be used in a constructor, because it returns from the function.
        // A failed load is therefore only recorded here, and the lookups below give null.
        EXPECT_TRUE(content->StageSceneFile("scenes/flight.json", staged, error)) << error.Format();
        world->Adopt(std::move(staged));
        fly = world->FindObjectOfType<BB_rigidbodyFly>();
        brain = world->FindObjectOfType<BasketBallBrain>();
        body = fly ? fly->GetComponent<rb::Rigidbody>() : nullptr;
    }
    ~FlightRig() {
        // The world goes first, while the logs its listener writes to, the loader and the
        // registries still exist. Left to member order, the logs would be destroyed before it.
        world.reset();
        fs::remove_all(dir);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 60.0);
    }
    // Runs until the condition holds or the time runs out; true if it held.
    template <class Fn>
    bool RunUntil(Fn&& done, double seconds) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame, and one met by the final frame still counts. A limit of 3
        // seconds allows 180 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            world->Frame(1.0 / 60.0);
        }
        return done();
    }
    // Gives -1 when there is no effects hub, which a real play count cannot be.
    int Landings() { return FXManager::fx ? FXManager::fx->FB_BallLanded.playCount() : -1; }
    bool Grounded() { return fly->GetComponent<Wex_GroundDetection>()->isGrounded(); }
};

// Follows one flight through its phases: launch from the ground, hanging with a kinematic body
// while isFlying, falling with a dynamic body once isFalling, and the end, when FeverMode clears.
// Each wait has a time limit, so a phase that does not come fails the test instead of hanging it.
TEST(Flight, PhasesAndFlagsFromTheGround) {
    FlightRig r(0.5f, 4.0f);
    ASSERT_TRUE(r.fly && r.brain && r.body);
    ASSERT_TRUE(r.RunUntil([&] { return r.Grounded(); }, 3.0));
    const int before = r.Landings();
    r.fly->FlyBall();
    EXPECT_TRUE(r.brain->isDead()) << "the bounce is suspended for the flight";
    EXPECT_TRUE(r.fly->FeverMode);
    EXPECT_NE(std::find(r.logs.begin(), r.logs.end(), "fly jump"), r.logs.end());
    r.Frames(1);
    EXPECT_EQ(r.Landings(), before + 2) << "the landing effect plays twice at the launch";
    EXPECT_GT(r.body->velocity().y, 10.0f);
    ASSERT_TRUE(r.RunUntil([&] { return r.fly->isFlying; }, 3.0));
    EXPECT_TRUE(r.body->isKinematic());
    EXPECT_EQ(r.brain->pmc->ActiveState, BasketBallStates::Flying);
    EXPECT_TRUE(r.brain->FeverTrail->activeSelf());
    ASSERT_TRUE(r.RunUntil([&] { return r.fly->isFalling; }, 3.0));
    EXPECT_FALSE(r.fly->isFlying);
    EXPECT_FALSE(r.body->isKinematic());
    // Counted from the start of the fall. The count must be the same when FeverMode clears, so the
    // touchdown that ends the flight has played no landing effect by then.
    const int during = r.Landings();
    ASSERT_TRUE(r.RunUntil([&] { return !r.fly->FeverMode; }, 6.0));
    EXPECT_EQ(r.Landings(), during) << "no bounce during the flight";
    EXPECT_FALSE(r.brain->isDead());
    EXPECT_EQ(r.brain->ActiveState, BasketBallStates::NormalMode);
    EXPECT_FALSE(r.brain->HasStack);
    EXPECT_EQ(r.brain->pmc->ActiveState, BasketBallStates::NormalMode);
    // The flight was set up with a flyDrag of 4, so zero here shows that the body does not keep
    // the drag of the flight.
    EXPECT_FLOAT_EQ(r.body->drag(), 0.0f);
    EXPECT_TRUE(r.brain->NormalTrail->activeSelf());
    EXPECT_FALSE(r.brain->FeverTrail->activeSelf());
}

TEST(Flight, FromTheAirItFallsWithoutBouncingFirst) {
    FlightRig r(0.3f, 4.0f);
    // Waits for the ball to be moving up and clear of the ground, in the middle of a bounce, so
    // that FlyBall cannot launch at once.
    ASSERT_TRUE(r.RunUntil([&] { return r.body->velocity().y > 2.0f && !r.Grounded(); }, 3.0));
    const int before = r.Landings();
    r.fly->FlyBall();
    EXPECT_EQ(std::find(r.logs.begin(), r.logs.end(), "fly jump"), r.logs.end());
    // Stops at the first rise in the count. A launch plays the effect twice, so the count must go
    // up by 2 in one step; a rise of 1 would be an ordinary bounce.
    ASSERT_TRUE(r.RunUntil([&] { return r.Landings() > before; }, 3.0));
    EXPECT_EQ(r.Landings(), before + 2) << "the first landing is the launch, not a bounce";
}

// Tries a hang time of zero, a negative one, and a flight without drag. Each rig lasts for one
// pass of the loop, so the shared folder is free again for the next.
TEST(Flight, TuningEdges) {
    const struct { float flyTime, flyDrag; } cases[] = {{0.0f, 4.0f}, {-1.0f, 4.0f}, {0.4f, 0.0f}};
    for (const auto& c : cases) {
        FlightRig r(c.flyTime, c.flyDrag);
        ASSERT_TRUE(r.RunUntil([&] { return r.Grounded(); }, 3.0));
        r.fly->FlyBall();
        int hangFrames = 0;
        ASSERT_TRUE(r.RunUntil(
            [&] {
                // Adds one for every check made while the ball hangs, and checks are one frame
                // apart, so the sum is the hang in frames. The second way out covers a flight that
                // is over before isFalling was seen. It needs a counted hang frame, because
                // FeverMode alone being off could also mean that no flight took place.
                hangFrames += r.fly->isFlying;
                return r.fly->isFalling || (!r.fly->FeverMode && hangFrames > 0);
            },
            4.0))
            << c.flyTime;
        if (c.flyTime <= 0) {
            EXPECT_LE(hangFrames, 1) << "no hang to speak of at FlyTime " << c.flyTime;
        }
        if (c.flyDrag == 0) {
            EXPECT_FLOAT_EQ(r.body->drag(), 0.0f);
        }
        // Whatever the tuning, the flight has to end by itself and hand the ball back in its
        // normal mode.
        ASSERT_TRUE(r.RunUntil([&] { return !r.fly->FeverMode; }, 6.0)) << c.flyTime << " " << c.flyDrag;
        EXPECT_EQ(r.brain->ActiveState, BasketBallStates::NormalMode);
    }
}

}  // namespace
