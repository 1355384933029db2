// The stand-alone movement modules on small scenes read from content, played with input scripts
// and real physics: the swerve's bounds and lean, the swerve-forward module's four ways of moving
// and its jump, the forward module's frame-rate-bound speed, the settings presets, and the
// playground scene that shows them all.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshStretch.h"
#include "engine/tween/TweenSystem.h"
#include "game/devtools/MovementSettingsLabel.h"
#include "game/movement/BounceBall.h"
#include "game/movement/BouncingBall.h"
#include "game/movement/MovementForwardModule.h"
#include "game/movement/MovementSettingsModule.h"
#include "game/movement/MovementSwerveForwardModule.h"
#include "game/movement/MovementSwerveModule.h"
#include "tests/game/GameTestWorld.h"
#include "tests/game/MovementTestScene.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using namespace game;
using movementtest::Scene;

// Centred at -0.5 with a height of 1, the floor has its top at y 0, so the movers' boxes rest on
// it at y 0.5.
json Floor() {
    return {{"name", "Floor"},
            {"position", {0, -0.5, 0}},
            {"scale", {40, 1, 200}},
            {"components", {{{"type", "BoxCollider"}}}}};
}

// The script lines give a time, an action and pixels; a drag adds its end point and its duration.
// The drags run thousands of pixels, far more than the bounds of -2 and 3 allow, and the object
// starts at x 1 between them.
TEST(MovementSwerveModule, TheTargetNeverLeavesItsBounds) {
    struct Case {
        const char* name;
        std::string script;
    } cases[] = {
        {"a drag far to the right", "0.1 press 270 300\n0.2 drag 270 300 5000 300 0.5\n1.0 release\n"},
        {"a drag far to the left", "0.1 press 270 300\n0.2 drag 270 300 -4000 300 0.5\n1.0 release\n"},
        {"a first touch far from the origin pixel", "0.1 press 5000 300\n0.3 release\n"},
        {"swings both ways",
         "0.1 press 0 0\n0.2 drag 0 0 3000 0 0.2\n0.4 drag 3000 0 -3000 0 0.2\n"
         "0.6 drag -3000 0 3000 0 0.2\n0.8 release\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(
            json::array({{{"name", "Swerver"},
                          {"position", {1, 0.5, 4}},
                          {"components", {{{"type", "MovementSwerveModule"}, {"m_Boundary", {-2, 3}}}}}}}),
            c.script);
        ASSERT_TRUE(s.loaded) << s.message;
        auto* m = s.Get<MovementSwerveModule>("Swerver");
        // The sentinels lie outside the range of the target, so the first step replaces both.
        float lowest = 1e9f, highest = -1e9f;
        while (s.world.time().unscaledTime() < 2.5) {
            s.Step();
            lowest = std::min(lowest, m->targetPoint().x);
            highest = std::max(highest, m->targetPoint().x);
            ASSERT_GE(m->targetPoint().x, -2.0f);
            ASSERT_LE(m->targetPoint().x, 3.0f);
        }
        // Exact comparison works because a clamped target equals the bound itself. Without this
        // check, a target that did not move at all would pass the range checks above.
        EXPECT_TRUE(lowest == -2.0f || highest == 3.0f) << "the pointer reached a bound";
        // Released, the object settles on the last target, its y and z included.
        const rb::Vector3 p = s.At("Swerver").position();
        EXPECT_NEAR(p.x, m->targetPoint().x, 1e-3f);
        EXPECT_NEAR(p.y, 0.5f, 1e-4f);
        EXPECT_NEAR(p.z, 4.0f, 1e-4f);
    }
}

TEST(MovementSwerveModule, ANewDragMeasuresFromWhereTheLastEnded) {
    // The first drag ends at 300 px; the second touch lands at 100 px: its first frame moves the
    // target 200 px to the left, unlike the player's steering, which starts each touch afresh.
    Scene s(
        json::array({{{"name", "Swerver"},
                      {"components",
                       {{{"type", "MovementSwerveModule"}, {"speed", 0.01}, {"m_Boundary", {-50, 50}}}}}}}),
        "0.1 press 300 300\n0.3 release\n1.0 press 100 300\n");
    // At speed 0.01 the 200 px between the touches make 2 units, the distance expected below. The
    // bounds of 50 either way are wide enough not to cut it.
    ASSERT_TRUE(s.loaded) << s.message;
    auto* m = s.Get<MovementSwerveModule>("Swerver");
    // Stops just before the press at 1.0, so that the single step after it is the one that plays
    // the touch.
    s.Until(0.99);
    const float settled = s.At("Swerver").position().x;
    s.Step();
    EXPECT_NEAR(m->targetPoint().x, settled - 2.0f, 1e-4f);
}

// The held lean is the target's x times rotationFactor, cut to rotationLimits: 5 * 10 = 50 becomes
// 20. After the release it returns to 0 with autoResetRotation and stays at 20 without. The third
// case turns rotateMesh off and expects no lean in either state.
TEST(MovementSwerveModule, TheLeanFollowsTheTargetAndResetsOnlyWhenAsked) {
    struct Case {
        bool rotateMesh, autoResetRotation;
        float leanHeld, leanReleased;  // yaw of the mesh, degrees
    } cases[] = {{true, true, 20, 0}, {true, false, 20, 20}, {false, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("rotateMesh ") + (c.rotateMesh ? "on" : "off") + ", autoResetRotation " +
                     (c.autoResetRotation ? "on" : "off"));
        Scene s(json::array({{{"name", "Swerver"},
                              {"components",
                               {{{"type", "MovementSwerveModule"},
                                 {"speed", 0.02},
                                 {"rotateMesh", c.rotateMesh},
                                 {"rotateMeshTransform", "Swerver/Mesh"},
                                 {"rotationFactor", 10},
                                 {"rotationLimits", 20},
                                 {"rotationSpeed", 5},
                                 {"autoResetRotation", c.autoResetRotation}}}},
                              {"children", {{{"name", "Mesh"}}}}}}),
                // The target runs to the bound at x = 5 (50 degrees, cut to the 20 degree limit) and,
                // once the pointer rests, stays with the object there.
                "0.1 press 0 300\n0.1 drag 0 300 600 300 1.5\n3.0 release\n");
        ASSERT_TRUE(s.loaded) << s.message;
        // The drag ends at 1.6 s, which leaves the lean 1.3 s to settle before this reading, still
        // ahead of the release at 3.0.
        s.Until(2.9);
        // Brings the angle into the range from -180 to 180, so that a hair below zero, read as
        // 359.9, becomes -0.1 and passes a check for 0.
        auto yaw = [&] {
            float y = s.At("Mesh").eulerAngles().y;
            return y > 180 ? y - 360 : y;
        };
        EXPECT_NEAR(yaw(), c.leanHeld, 0.5f);
        s.Until(6.0);
        EXPECT_NEAR(yaw(), c.leanReleased, 0.5f);
    }
}

// A box body on a floor, moved by a swerve-forward module of the given type.
json SwerveForward(const char* type, const json& extra = json::object()) {
    // The values in extra replace those set here, which lets a test choose its own speeds on the
    // same body. Rotation is frozen so that the box cannot tip over while it is pushed along the
    // floor.
    json module = {{"type", "MovementSwerveForwardModule"},
                   {"MyMovementType", type},
                   {"forwardSpeed", 0.02},
                   {"sidewaysSpeed", 0.05},
                   {"JumpForce", {0, 4, 0}}};
    module.update(extra);
    return json::array({Floor(),
                        {{"name", "Mover"},
                         {"position", {0, 0.5, 0}},
                         {"components",
                          {{{"type", "Rigidbody"}, {"constraints", {"FreezeRotation"}}},
                           {{"type", "BoxCollider"}},
                           module}}}});
}

// After the release, MethA goes on adding its last offset, while the other three have to come to
// rest. Two readings taken well after the release tell the two behaviours apart.
TEST(MovementSwerveForwardModule, OnlyMethAKeepsGoingAfterTheRelease) {
    struct Case {
        const char* type;
        bool keepsGoing;
    } cases[] = {{"MethA", true}, {"MethB", false}, {"MethC", false}, {"MethD", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Hold, drag right, hold still, let go.
        Scene s(SwerveForward(c.type), "0.2 press 270 300\n0.4 drag 270 300 370 300 0.5\n1.2 release\n");
        ASSERT_TRUE(s.loaded) << s.message;
        // The drag ended at 0.9, so the pointer is resting here and stays so until the release at
        // 1.2. That leaves the last offset without a sideways part.
        s.Until(1.0);
        const rb::Vector3 held = s.At("Mover").position();
        EXPECT_GT(held.x, 0.05f) << "the drag moved it sideways";
        // The 1.8 s since the release give the types that stop time to finish closing on their
        // last target. From here to 5.0 are 100 steps, and 100 * 0.02 is the 2.0 expected of
        // MethA.
        s.Until(3.0);
        const rb::Vector3 a = s.At("Mover").position();
        s.Until(5.0);
        const rb::Vector3 b = s.At("Mover").position();
        if (c.keepsGoing) {
            // The last offset, (0, 0, forward speed), is added every step: 50 steps a second.
            EXPECT_NEAR(b.z - a.z, 2.0f, 0.05f);
            EXPECT_NEAR(b.x, a.x, 1e-3f) << "the last frame held still, so no sideways drift";
        } else {
            EXPECT_NEAR(rb::Vector3::Distance(a, b), 0.0f, 1e-3f);
        }
        EXPECT_NEAR(b.y, 0.5f, 0.02f) << "it stays on the floor";
    }
}

// Held still, each frame's target lies the forward speed ahead of the object; each type closes
// on it in its own way every physics step (one a frame here): MethB all but the last whisker of
// the way, and only from beyond 0.1; MethC its fraction of the way; MethD at most its step.
TEST(MovementSwerveForwardModule, EachTypeClosesOnTheTargetInItsOwnWay) {
    // MethB covers the whole forward speed, 0.3, whatever the smoothFactor, but nothing at 0.08,
    // which is within 0.1. MethC covers the product, 0.5 * 0.4 = 0.2. MethD covers the smaller of
    // the two, so 0.5 with 0.1 gives 0.1, and 0.05 with 0.1 gives 0.05.
    struct Case {
        const char* type;
        float forwardSpeed, smoothFactor;
        float perStep;  // forward distance covered a step
    } cases[] = {{"MethB", 0.3f, 0.1f, 0.3f},   {"MethB", 0.08f, 0.1f, 0},   {"MethC", 0.5f, 0.1f, 0.05f},
                 {"MethC", 0.5f, 0.4f, 0.2f},   {"MethD", 0.5f, 0.1f, 0.1f}, {"MethD", 0.05f, 0.1f, 0.05f},
                 {"MethD", 0.5f, 0.25f, 0.25f}, {"MethB", 0.3f, 0.9f, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + ", forward speed " + std::to_string(c.forwardSpeed) +
                     ", smoothFactor " + std::to_string(c.smoothFactor));
        Scene s(SwerveForward(c.type, {{"forwardSpeed", c.forwardSpeed}, {"smoothFactor", c.smoothFactor}}),
                "0.2 press 270 300\n");
        ASSERT_TRUE(s.loaded) << s.message;
        // The first reading comes 0.4 s after the press, when the motion is steady. From there to
        // 1.0 are 20 steps, so MethB at 0.3 should cover about 6 units.
        s.Until(0.6);
        const float z = s.At("Mover").position().z;
        s.Until(1.0);
        // MethB's smooth-damp, with a smooth time of a tenth of a step, leaves about 1% of the way.
        const float slack = std::string(c.type) == "MethB" ? 0.02f * c.perStep : 1e-4f;
        EXPECT_NEAR(s.At("Mover").position().z - z, 20 * c.perStep, 20 * slack + 1e-3f);
        EXPECT_NEAR(s.At("Mover").position().x, 0.0f, 1e-4f) << "no drag, no swerve";
    }
}

TEST(MovementSwerveForwardModule, MethAKeepsTheLastSwerveToo) {
    // Let go in the middle of the drag: the last frame's sideways offset is added every step.
    Scene s(SwerveForward("MethA"), "0.2 press 270 300\n0.4 drag 270 300 370 300 1.0\n0.9 release\n");
    // The drag would run until 1.4, so the release at 0.9 cuts it off while the pointer is still
    // moving.
    ASSERT_TRUE(s.loaded) << s.message;
    auto* m = s.Get<MovementSwerveForwardModule>("Mover");
    s.Until(2.0);
    // The offset is read from the module, since it depends on how far the pointer moved in one
    // frame. It has to be above 0, or the distance check below would also pass for an object that
    // stands still.
    const float perStep = m->DesiredPos.x;
    EXPECT_GT(perStep, 0.0f);
    const float x = s.At("Mover").position().x;
    s.Until(3.0);
    EXPECT_NEAR(s.At("Mover").position().x - x, 50 * perStep, 1e-3f);
}

TEST(MovementSwerveForwardModule, SpaceChangesOnlyTheVelocityInItsFrame) {
    for (const char* type : {"MethA", "MethB", "MethC", "MethD"}) {
        SCOPED_TRACE(type);
        Scene s(SwerveForward(type), "1.0 key Space\n");
        ASSERT_TRUE(s.loaded) << s.message;
        s.Until(0.99);
        rb::Rigidbody* body = s.Get<rb::Rigidbody>("Mover");
        const rb::Vector3 before = s.At("Mover").position();
        // The velocity before the press is kept so that the jump is checked as a change, whatever
        // small speed the resting body has.
        const rb::Vector3 v = body->velocity();
        s.Step();  // the frame of the press
        // Exact equality, since the press may not move the body in its own frame; there the jump
        // shows as 4 more in the upward velocity, the y of JumpForce.
        EXPECT_EQ(s.At("Mover").position(), before);
        EXPECT_NEAR(body->velocity().y, v.y + 4.0f, 1e-4f);
        EXPECT_NEAR(body->velocity().x, v.x, 1e-4f);
        s.Step();
        // One step at about 4 units a second covers 0.08, and gravity takes roughly 0.004 of that,
        // so 0.05 is a safe lower limit.
        EXPECT_GT(s.At("Mover").position().y, before.y + 0.05f) << "it rises in the next step";
    }
}

// MethA moves through the body and so stays where it is without one, while MethC gets ahead all
// the same. The script also presses Space, so the jump meets the lack of a body too.
TEST(MovementSwerveForwardModule, WithoutABodyItSaysSoOnceAndMethCStillMoves) {
    for (const char* type : {"MethA", "MethC"}) {
        SCOPED_TRACE(type);
        Scene s(json::array({{{"name", "Mover"},
                              {"components",
                               {{{"type", "MovementSwerveForwardModule"},
                                 {"MyMovementType", type},
                                 {"forwardSpeed", 0.05}}}}}}),
                "0.1 press 270 300\n0.5 key Space\n");
        ASSERT_TRUE(s.loaded) << s.message;
        int reports = 0;
        // Adds 1 for each log event in the trace. The pointer is held for many frames and a jump
        // comes on top, so a report made on each use would push the count past 1.
        s.world.trace().SetListener([&](const json& e) { reports += e["event"] == "log"; });
        s.Until(1.0);
        EXPECT_EQ(reports, 1);
        // Compares two truths, so it checks both types: MethC has to be beyond 0.1 and MethA must
        // not be.
        EXPECT_EQ(s.At("Mover").position().z > 0.1f, std::string(type) == "MethC");
    }
}

TEST(MovementSwerveForwardModule, ResetAllStopsAndClearsButKeepsMoving) {
    Scene s(SwerveForward("MethC"), "0.2 press 270 300\n0.4 drag 270 300 370 300 0.5\n");
    ASSERT_TRUE(s.loaded) << s.message;
    // Stops in the middle of the drag, which runs from 0.4 to 0.9, so that the module has offsets
    // to clear.
    s.Until(0.8);
    auto* m = s.Get<MovementSwerveForwardModule>("Mover");
    // ResetAll puts the object at (0, 100, 0), not back where it was authored, and the checks read
    // the state straight after the call, with no frame in between.
    m->ResetAll();
    EXPECT_EQ(s.At("Mover").position(), rb::Vector3(0, 100, 0));
    EXPECT_EQ(s.Get<rb::Rigidbody>("Mover")->velocity(), rb::Vector3::Zero());
    for (rb::Vector3 v :
         {m->Delta, m->lastMouseDelta, m->DesiredPos, m->transformPos, m->RelativeDesiredPos, m->zeroVector})
        EXPECT_EQ(v, rb::Vector3::Zero());
    EXPECT_TRUE(m->isMoving());
}

TEST(MovementForwardModule, AdvancesAStepLengthEachFrameSoItsSpeedFollowsTheFrameRate) {
    // Each frame adds 0.02 * forwardSpeed whatever its length, so one second gives 1.2 at 30
    // frames, 2.4 at 60 and 4.8 at 120.
    struct Case {
        double frameTime;
        bool doMove;
        float zAfterOneSecond;
    } cases[] = {{1.0 / 30, true, 30 * 0.02f * 2},
                 {1.0 / 60, true, 60 * 0.02f * 2},
                 {1.0 / 120, true, 120 * 0.02f * 2},
                 {1.0 / 60, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(1 / c.frameTime) + " frames a second, doMove " +
                     (c.doMove ? "on" : "off"));
        Scene s(json::array(
            {{{"name", "Mover"},
              {"components",
               {{{"type", "MovementForwardModule"}, {"doMove", c.doMove}, {"forwardSpeed", 2}}}}}}));
        ASSERT_TRUE(s.loaded) << s.message;
        // Rounded rather than cut, since 1 / (1.0 / 30) may come out a hair below the whole number
        // and lose a frame.
        const int frames = static_cast<int>(std::lround(1.0 / c.frameTime));
        gametest::Frames(s.world, frames, c.frameTime);
        EXPECT_NEAR(s.At("Mover").position().z, c.zAfterOneSecond, 1e-3f);
        auto* m = s.Get<MovementForwardModule>("Mover");
        EXPECT_EQ(m->moveVelocity, c.doMove ? rb::Vector3(0, 0, 2) : rb::Vector3::Zero());
        m->doMove = false;  // stopped, it says so
        s.world.Frame(c.frameTime);
        EXPECT_EQ(m->moveVelocity, rb::Vector3::Zero());
    }
}

TEST(MovementSettingsModule, BasicSwerveCopiesItsPresetOnCreation) {
    // The preset's checked numbers differ from both the defaults and the main values below, so
    // each result shows where it came from: a forward speed of 3 is the preset's, 5 the authored
    // main value and 1 the default.
    const json basic = {{"b_forwardSpeed", 3},     {"b_sidewaysSpeed", 0.4}, {"b_smoothFactor", 0.3},
                        {"b_m_Boundary", {-1, 1}}, {"b_AutoMove", true},     {"b_autoResetRotation", true},
                        {"b_rotationFactor", 4},   {"b_rotationLimits", 8},  {"b_rotationSpeed", 2},
                        {"b_rotateMesh", true}};
    const json mains = {{"forwardSpeed", 5}, {"sidewaysSpeed", 0.9}, {"m_Boundary", {-7, 7}}};
    // The third case authors no preset and expects the default numbers, so the preset's own
    // defaults have to equal the main ones. Cases 1 and 3 receive the same authored values further
    // down and differ in the active setting alone.
    struct Case {
        const char* name;
        json fields;
        float forwardSpeed, sidewaysSpeed, smoothFactor, boundMax, rotationLimits;
        bool autoMove;
    } cases[] = {
        {"Default keeps the main values", json{{"activeMovementSettings", "Default"}}, 1, 0.15f, 0.1f, 2, 15,
         false},
        {"Default with authored mains and a preset", json::object(), 5, 0.9f, 0.1f, 7, 15, false},
        {"BasicSwerve at the defaults changes nothing", json{{"activeMovementSettings", "BasicSwerve"}}, 1,
         0.15f, 0.1f, 2, 15, false},
        {"BasicSwerve copies its preset", json{{"activeMovementSettings", "BasicSwerve"}}, 3, 0.4f, 0.3f, 1,
         8, true},
    };
    // The cases are picked by their index, so a row added or moved in the table above needs these
    // four lines changed with it.
    cases[1].fields.update(mains);
    cases[1].fields.update(basic);
    cases[3].fields.update(mains);
    cases[3].fields.update(basic);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json module = {{"type", "MovementSettingsModule"}};
        module.update(c.fields);
        Scene s(json::array({{{"name", "Settings"}, {"components", {module}}}}));
        ASSERT_TRUE(s.loaded) << s.message;
        auto* m = s.Get<MovementSettingsModule>("Settings");
        EXPECT_FLOAT_EQ(m->forwardSpeed, c.forwardSpeed);
        EXPECT_FLOAT_EQ(m->sidewaysSpeed, c.sidewaysSpeed);
        EXPECT_FLOAT_EQ(m->smoothFactor, c.smoothFactor);
        // The y of the boundary is its upper end: 1 from the preset's (-1, 1), 7 from the main
        // (-7, 7).
        EXPECT_FLOAT_EQ(m->m_Boundary.y, c.boundMax);
        EXPECT_FLOAT_EQ(m->rotationLimits, c.rotationLimits);
        EXPECT_EQ(m->AutoMove, c.autoMove);
        // The preset turns both switches on and the other cases leave both off, so one expected
        // value serves for the two.
        EXPECT_EQ(m->autoResetRotation, c.autoMove);
    }
}

// The playground, played: a drag and a jump while every module and bouncer does its work.
TEST(Playground, EveryModuleAndBouncerWorksThere) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("rebound-playground-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the session reads it.
    std::ofstream(dir / "input.txt") << "0.5 press 270 400\n0.8 drag 270 400 420 400 1.0\n2.0 release\n";
    app::Options o;
    o.headless = true;
    o.scene = movementtest::kPlayground;
    o.seed = 1;
    // The scene comes from the project's own content folder, so the numbers checked below follow
    // what is authored there and change with it.
    o.contentDir = std::string(REBOUND_SOURCE_DIR) + "/content";
    o.dataDir = (dir / "data").string();
    o.inputFile = (dir / "input.txt").string();
    app::Session session;
    std::string error;
    ASSERT_EQ(app::OpenSession(o, session, error), 0) << error;
    rb::World& w = *session.world;
    auto find = [&](const char* name) { return w.Find(name); };
    // One frame is played before the scene's name and the start positions are read, so the
    // distances below count from the end of that frame.
    w.Frame(1.0 / 60);
    ASSERT_EQ(w.activeSceneName(), "playground");
    std::map<std::string, rb::Vector3> start;
    for (const char* n : {"MethA", "MethB", "MethC", "MethD", "SwerveReset", "SwerveKeep", "ForwardModule"})
        start[n] = find(n)->transform().position();
    float bounceHigh = 0, bouncingLow = 0, squashLow = 0;
    // Counts the frames in which the stretch component is switched off, which happens while the
    // ball is clear of its platform.
    int hostOff = 0;
    while (w.time().time() < 6.0) {
        w.Frame(1.0 / 60);
        // The extremes are gathered over the whole run, because where a bouncer happens to be on
        // the last frame says nothing about its range.
        bounceHigh = std::max(bounceHigh, find("BounceBall")->GetComponent<BounceBall>()->CurrentY);
        auto* bb = find("BouncingBall")->GetComponent<BouncingBall>();
        bouncingLow = std::min(bouncingLow, bb->appliedStretch());
        hostOff += !find("BouncingBall")->GetComponent<rb::MeshStretch>()->enabled();
        squashLow = std::min(squashLow, find("SquashTest")->GetComponent<rb::MeshStretch>()->amount);
    }
    auto moved = [&](const char* n) {
        return rb::Vector3::Distance(find(n)->transform().position(), start[n]);
    };
    // The pointer is released at 2.0, so most of the six seconds test that MethA carries on by
    // itself.
    EXPECT_GT(find("MethA")->transform().position().z, start["MethA"].z + 2) << "MethA runs on";
    for (const char* n : {"MethC", "MethD", "SwerveReset", "SwerveKeep"}) EXPECT_GT(moved(n), 0.1f) << n;
    // At 60 frames a second, 360 frames of 0.5 * 0.02 make 3.6 units. The tolerance of 0.1 is
    // worth ten frames, which covers the one played before the start was recorded.
    EXPECT_NEAR(find("ForwardModule")->transform().position().z - start["ForwardModule"].z,
                6 * 60 * 0.5f * 0.02f, 0.1f);
    EXPECT_GT(bounceHigh, 2.0f);
    EXPECT_LT(bouncingLow, -0.2f) << "the spring ball squashes on its platform";
    EXPECT_GT(hostOff, 10) << "and its deformation rests while it flies";
    EXPECT_LT(squashLow, -0.3f) << "the squash test squashes below its height";
    // The presets as authored: BasicSwerve's values replaced the main ones on creation.
    auto* basic = find("SettingsBasicSwerve")->GetComponent<MovementSettingsModule>();
    EXPECT_FLOAT_EQ(basic->sidewaysSpeed, 0.05f);
    EXPECT_FLOAT_EQ(basic->m_Boundary.x, -1.0f);
    EXPECT_FLOAT_EQ(find("SettingsDefault")->GetComponent<MovementSettingsModule>()->sidewaysSpeed, 0.3f);
    // The world goes first, so that nothing in it still uses the folder when it is removed. The
    // reference w must not be used after this.
    session.world.reset();
    fs::remove_all(dir);
}

}  // namespace
